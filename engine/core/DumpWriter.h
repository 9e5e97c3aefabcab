// Writes the tree as JSON for scripts and tests to read back.
#pragma once

#include <string>

#include "engine/core/Geometry.h"

namespace eng {

class Node;

// Collects the fields of one node record; nodes add their own fields in Node::describe.
class DumpWriter {
 public:
  virtual ~DumpWriter() = default;
  // Sets one field of the record; a second value for the same key replaces the first.
  virtual void field(const char* key, const std::string& value) = 0;
  virtual void field(const char* key, double value) = 0;
  virtual void field(const char* key, bool value) = 0;
  virtual void field(const char* key, Rgb value) = 0;
};

// The tree under root as a JSON document: for every node "kind", "tag", "z", "visible", "scaleX",
// "scaleY", its world rectangle "rect" {x, y, w, h} and the fields of its kind (sprites "image",
// labels "text", "color" [r, g, b], "font" and "fontSize", rectangles "color" and "alpha", menus and
// buttons "enabled"), with its children nested in drawing order under "children" (always present).
std::string dumpTreeJson(const Node& root);

}  // namespace eng
