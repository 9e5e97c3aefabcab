// Fitting the screens to the window: the landscape design size, the centred column of the screens
// other than the board, and backdrops that cover the window without being stretched.
#include "app/ScreenFit.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/ImageNode.h"
#include "engine/core/Node.h"

bool ScreenFit::landscape() { return landscape(eng::Engine::get().windowSize()); }

eng::Extent ScreenFit::landscapeDesign(float w, float h) {
  const float aspect = w / h;
  if (kLandscapeHeight * aspect >= kLandscapeMinWidth) return {kLandscapeHeight * aspect, kLandscapeHeight};
  return {kLandscapeMinWidth, kLandscapeMinWidth / aspect};
}

eng::Extent ScreenFit::screenArea() {
  if (landscape()) return {kColumnWidth, kColumnHeight};
  return eng::Engine::get().windowSize();
}

float ScreenFit::columnScale() {
  const eng::Extent win = eng::Engine::get().windowSize();
  return landscape(win) ? win.height / kColumnHeight : 1;
}

float ScreenFit::coverScale(const eng::ImageNode* image, float rootScale) {
  const eng::Extent win = eng::Engine::get().windowSize();
  const eng::Extent size = image->contentSize();
  if (size.width <= 0 || size.height <= 0 || rootScale <= 0) return 1;
  return std::max(win.width / (size.width * rootScale), win.height / (size.height * rootScale));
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
  if (!wide) return;
  for (eng::Node* child : root->children()) {
    auto* image = dynamic_cast<eng::ImageNode*>(child);
    if (image != nullptr && image->imageName() == kBackdrop) image->setScale(coverScale(image, scale));
  }
}

void ScreenFit::spanWidth(eng::ImageNode* image, float areaWidth) {
  if (!landscape()) {
    image->setScaleX(areaWidth / kColumnWidth);
    return;
  }
  image->setScale(coverScale(image, columnScale()));
}
