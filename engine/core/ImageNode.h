// A node that shows an image file or an atlas frame.
#pragma once

#include <string>

#include "engine/core/Node.h"

namespace eng {

struct Frame;
class Texture;

// Shows a whole image or one frame of an atlas at its natural size (1 design unit per pixel).
// Its anchor starts at (0.5, 0.5). It retains the texture it shows.
class ImageNode : public Node {
 public:
  // A sprite of an image file; a missing file logs one line and gives an empty sprite (never null).
  [[nodiscard]] static ImageNode* createFromFile(const std::string& file);
  // A sprite of a named frame of a loaded atlas; a missing frame logs one line and gives an empty
  // sprite (never null).
  [[nodiscard]] static ImageNode* createFromFrame(const std::string& frameName);
  // A sprite with no image and zero size; never null.
  [[nodiscard]] static ImageNode* createEmpty();
  ~ImageNode() override;

  bool init() override;
  // Shows another frame of a loaded atlas and takes its size; a missing frame logs one line and
  // leaves the sprite as it was. Returns whether the frame was found.
  bool setFrame(const std::string& frameName);
  // Shows only part of a frame of a loaded atlas (a rectangle in the frame's pixels, from its
  // top-left corner) and takes the part's size, as a band cut from a longer bar; a missing frame or
  // a part not inside the frame logs one line and leaves the sprite as it was. Returns whether the
  // part is shown.
  bool setFramePart(const std::string& frameName, Rect part);
  // Shows a whole image file; a missing file logs one line and leaves the sprite as it was.
  bool setImageFile(const std::string& file);
  // The frame name or file name shown ("" when empty).
  const std::string& imageName() const { return imageName_; }
  // True when the sprite shows a frame (not a file).
  bool showsFrame() const { return fromFrame_; }
  Texture* texture() const { return texture_; }

  void drawSelf(Renderer& renderer, const Affine& world) override;
  bool paintedRect(const Affine& world, Rect& worldRect) const override;
  const char* kind() const override { return "sprite"; }
  void describe(DumpWriter& out) const override;

 private:
  void show(Texture* texture, int x, int y, int w, int h, const std::string& name, bool fromFrame);

  Ref<Texture> texture_;
  int srcX_ = 0, srcY_ = 0, srcW_ = 0, srcH_ = 0;
  std::string imageName_;
  bool fromFrame_ = false;
};

}  // namespace eng
