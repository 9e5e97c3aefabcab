// The desktop window view.
#include "engine/sdl/SdlWindowView.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"

namespace eng {

SdlWindowView::SdlWindowView(const std::string& title, SDL_Window* window, Extent pixels)
    : View(title, Rect{{0, 0}, pixels}, 1.0f), window_(window) {}

SdlWindowView* SdlWindowView::create(const std::string& title, int width, int height, const std::string& iconPath) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log("no video: %s", SDL_GetError());
    return nullptr;
  }
  SurfaceAttributes a = surfaceAttributes();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window) {
    log("window cannot be opened: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  auto* view = new SdlWindowView(title, window, Extent{static_cast<float>(width), static_cast<float>(height)});
  // The icon goes on before the window maps, so a task bar never shows the window without it.
  // A missing icon is logged; the window goes on without one.
  if (!iconPath.empty()) (void)view->setIcon(iconPath);
  view->refreshFrameSize();
  view->autorelease();
  return view;
}

SdlWindowView::~SdlWindowView() {
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindowView::show() { SDL_ShowWindow(window_); }

bool SdlWindowView::setIcon(const std::string& path) {
  SDL_Surface* icon = IMG_Load(path.c_str());
  if (!icon) {
    log("window icon %s cannot be read: %s", path.c_str(), IMG_GetError());
    return false;
  }
  // SDL copies the pixels into the window system's own icon property.
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
  return true;
}

Extent SdlWindowView::refreshFrameSize() {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  if (w > 0 && h > 0) setFrameSize(Extent{static_cast<float>(w), static_cast<float>(h)});
  return frameSize();
}

Extent SdlWindowView::windowUnits() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return Extent{static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace eng
