// Reading an SDL window back from the X server, in its own file so that Xlib's macros stay out of the tests.
#include "support/XWindowPixels.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

// Both functions declared in the header go through x11Of, which asks SDL for the window's X11
// connection and window id and fails under any other video driver. The connection stays SDL's own,
// so nothing here closes it.
bool x11Of(SDL_Window* window, Display*& display, ::Window& xwindow) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this field and refuses a structure whose version was not filled in
  // first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

}  // namespace

std::vector<std::uint32_t> xWindowPixels(SDL_Window* window, int& width, int& height) {
  width = height = 0;
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!x11Of(window, display, xwindow)) return {};
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes)) return {};
  XImage* image = XGetImage(display, xwindow, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return {};
  width = attributes.width;
  height = attributes.height;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  // XGetPixel copes with the image's byte order; the mask drops anything above 24 bits, so
  // 0xff336699 becomes 0x00336699.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xffffff));
  XDestroyImage(image);
  return pixels;
}

unsigned long xRequestsKnownHandled(SDL_Window* window) {
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!x11Of(window, display, xwindow)) return 0;
  return LastKnownRequestProcessed(display);
}
