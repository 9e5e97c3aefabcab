// Fitting the screens to the window: the landscape design size, the centred column of the screens
// other than the board, and backdrops that cover the window without being stretched.
#include "app/ScreenFit.h"

#include "app/SpanStrip.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Node.h"
#include "engine/core/View.h"

bool ScreenFit::landscape() { return landscape(eng::Engine::get().windowSize()); }

eng::Extent ScreenFit::landscapeDesign(float w, float h) {
  return {kLandscapeHeight * (w / h), kLandscapeHeight};
}

eng::Extent ScreenFit::screenArea() {
  if (landscape()) return {kColumnWidth, kColumnHeight};
  return eng::Engine::get().windowSize();
}

float ScreenFit::columnScale() {
  const eng::Extent win = eng::Engine::get().windowSize();
  return landscape(win) ? win.height / kColumnHeight : 1;
}

eng::Rect ScreenFit::viewArea() {
  const eng::Engine& engine = eng::Engine::get();
  if (engine.view() == nullptr) return {{0, 0}, engine.windowSize()};
  return engine.designToPixels().inverse().applyRect({{0, 0}, engine.view()->frameSize()});
}

float ScreenFit::coverScale(const eng::Node* image, float rootScale) {
  const eng::Extent win = eng::Engine::get().windowSize();
  const eng::Extent size = image->contentSize();
  if (size.width <= 0 || size.height <= 0 || rootScale <= 0) return 1;
  // The band beside the area (and any bars) are part of the window the player sees: the image,
  // centred on the area, reaches the farthest edge of the view on each axis.
  const eng::Rect view = viewArea();
  const float halfWidth = std::max({win.width * 0.5f, win.width * 0.5f - view.minX(), view.maxX() - win.width * 0.5f});
  const float halfHeight =
      std::max({win.height * 0.5f, win.height * 0.5f - view.minY(), view.maxY() - win.height * 0.5f});
  return std::max(2 * halfWidth / (size.width * rootScale), 2 * halfHeight / (size.height * rootScale));
}

void ScreenFit::fit(eng::Node* root) {
  if (root == nullptr) return;
  const eng::Extent win = eng::Engine::get().windowSize();
  const eng::Extent built = root->contentSize();
  if (built.width <= 0 || built.height <= 0) return;
  const float scale = std::min(win.width / built.width, win.height / built.height);
  root->setScale(scale);
  root->setPosition((win.width - built.width * scale) * 0.5f, (win.height - built.height * scale) * 0.5f);
  const bool wide = landscape(win) || built.width != win.width || built.height != win.height;
  for (eng::Node* child : root->children()) {
    if (auto* strip = dynamic_cast<SpanStrip*>(child)) strip->span();
    if (wide && isBackdrop(child)) child->setScale(coverScale(child, scale));
  }
}

void ScreenFit::fitInPlace(eng::Node* root, eng::Extent layout, eng::Point2& offset) {
  if (root == nullptr || layout.width <= 0 || layout.height <= 0) return;
  const eng::Extent win = eng::Engine::get().windowSize();
  const float scale = std::min(win.width / layout.width, win.height / layout.height);
  const eng::Extent own{win.width / scale, win.height / scale};
  root->setScale(scale);
  root->setContentSize(own);
  const eng::Point2 now{(own.width - layout.width) * 0.5f, (own.height - layout.height) * 0.5f};
  // A portrait screen built for the window stays exactly as it was laid out.
  const bool asBuilt = !landscape(win) && layout == win;
  for (eng::Node* child : root->children()) {
    child->setPosition(child->position() + (now - offset));
    if (auto* strip = dynamic_cast<SpanStrip*>(child)) strip->span();
    if (!asBuilt && isBackdrop(child)) child->setScale(coverScale(child, scale));
  }
  offset = now;
}

bool ScreenFit::isBackdrop(const eng::Node* node) {
  const auto* image = dynamic_cast<const eng::ImageNode*>(node);
  return image != nullptr && image->imageName() == kBackdrop;
}

void ScreenFit::spanWidth(eng::ImageNode* image, float areaWidth) {
  if (!landscape()) {
    image->setScaleX(areaWidth / kColumnWidth);
    return;
  }
  image->setScale(coverScale(image, columnScale()));
}
