// Putting a software-drawn window's pixels on an X11 display with no round trip.
#include "engine/sdl/X11Presenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace eng {

struct X11Presenter::Connection {
  SDL_Window* sdlWindow = nullptr;
  Display* display = nullptr;
  ::Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  bool background = false;  // the window's background is a picture of the first frame
};

namespace {

// Bits a pixel of this depth takes in the server's images; 0 when the server has no such format.
int bitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  if (formats) XFree(formats);
  return bits;
}

}  // namespace

X11Presenter::X11Presenter(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}

X11Presenter::~X11Presenter() {
  // The GC belongs to SDL's connection, which outlives the window's renderer.
  if (x_->gc) XFreeGC(x_->display, x_->gc);
}

std::unique_ptr<X11Presenter> X11Presenter::create(SDL_Window* window) {
  if (!window) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto x = std::make_unique<Connection>();
  x->sdlWindow = window;
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x->display, x->window, &attributes)) return nullptr;
  // SDL's framebuffer of the window holds four bytes a pixel; a server that stores the window's
  // depth otherwise is left to SDL's own conversion.
  if (bitsPerPixel(x->display, attributes.depth) != 32) return nullptr;
  x->visual = attributes.visual;
  x->depth = attributes.depth;
  XGCValues values{};
  values.graphics_exposures = False;
  x->gc = XCreateGC(x->display, x->window, GCGraphicsExposures, &values);
  if (!x->gc) return nullptr;
  return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(x)));
}

bool X11Presenter::present(const SDL_Surface& pixels, const SDL_Rect* rects, int count) {
  if (!pixels.format || pixels.format->BytesPerPixel != 4 || pixels.w <= 0 || pixels.h <= 0) return false;
  Display* display = x_->display;
  // An image header over the frame's own memory: XPutImage copies the pixels into its requests.
  XImage* image = XCreateImage(display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, 0,
                               static_cast<char*>(pixels.pixels), static_cast<unsigned>(pixels.w),
                               static_cast<unsigned>(pixels.h), 32, pixels.pitch);
  if (!image) return false;
  const bool hidden = (SDL_GetWindowFlags(x_->sdlWindow) & SDL_WINDOW_HIDDEN) != 0;
  if (hidden) {
    // Nothing drawn into an unmapped window is kept; a background is, and the server paints it as
    // the window maps, before any event reaches the game.
    Pixmap picture = XCreatePixmap(display, x_->window, static_cast<unsigned>(pixels.w),
                                   static_cast<unsigned>(pixels.h), static_cast<unsigned>(x_->depth));
    XPutImage(display, picture, x_->gc, image, 0, 0, 0, 0, static_cast<unsigned>(pixels.w),
              static_cast<unsigned>(pixels.h));
    XSetWindowBackgroundPixmap(display, x_->window, picture);
    // The window holds the pixmap for as long as it is its background.
    XFreePixmap(display, picture);
    x_->background = true;
  } else {
    for (int i = 0; i < count; ++i) {
      const int x0 = std::max(rects[i].x, 0), y0 = std::max(rects[i].y, 0);
      const int x1 = std::min(rects[i].x + rects[i].w, pixels.w), y1 = std::min(rects[i].y + rects[i].h, pixels.h);
      if (x1 <= x0 || y1 <= y0) continue;
      XPutImage(display, x_->window, x_->gc, image, x0, y0, x0, y0, static_cast<unsigned>(x1 - x0),
                static_cast<unsigned>(y1 - y0));
    }
    if (x_->background) {
      // Mapped and drawn: a window grown later must not show the first frame tiled in its new part.
      XSetWindowBackgroundPixmap(display, x_->window, None);
      x_->background = false;
    }
  }
  image->data = nullptr;  // the frame's memory stays SDL's
  XDestroyImage(image);
  XFlush(display);
  return true;
}

}  // namespace eng
