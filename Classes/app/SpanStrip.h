// A bar made for the 640-unit column that reaches across the whole view without being stretched.
#pragma once

#include <string>

#include "engine/core/Node.h"

// Copies of one atlas frame side by side at the scale of the screen holding the strip, from the
// left edge of the view to its right edge (the host's band and any bars included); the strip's
// origin is its bottom-left corner and its content is as wide as the copies reach.
class SpanStrip : public eng::Node {
 public:
  // A strip of frameName laid out at once; never null (a missing frame is logged by the atlas
  // cache and gives an empty strip).
  [[nodiscard]] static SpanStrip* create(const std::string& frameName);
  bool init(const std::string& frameName);
  // Lays the copies out again for the view as it is now and the parent's place on it; call once
  // the parent (the screen) is placed.
  void span();
  const char* kind() const override { return "strip"; }

 private:
  std::string frameName_;
};
