// Shows a software-drawn window on an X11 display without waiting for the display server.
#pragma once

#include <memory>

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

namespace eng {

// Sends the window's pixels to the X server as plain image requests and only flushes them: SDL's
// own update waits for a round trip to the server after every put, which wakes the sleeping loop
// a second time on every clock tick. The request carries the pixels, so the buffer may be drawn
// into again at once and nothing the server sends back is needed.
//
// Before the window first maps, the frame drawn for it becomes the window's background, so the
// server shows that picture the moment the window maps instead of an empty (one-colour) window.
class X11Presenter {
 public:
  // A presenter for window when SDL shows it through X11; null on any other video driver, or when
  // the window's visual does not match 32-bit pixels (the caller then presents through SDL).
  static std::unique_ptr<X11Presenter> create(SDL_Window* window);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // Shows the rectangles (window pixels, clipped to the surface) of pixels, the frame drawn for the
  // window, and returns without waiting. While the window is hidden, the whole frame becomes what
  // the window shows when it maps; the first frame shown after that takes the background away
  // again. False (nothing sent) when the frame's pixels are not four bytes each or the frame is empty.
  bool present(const SDL_Surface& pixels, const SDL_Rect* rects, int count);

 private:
  struct Connection;
  explicit X11Presenter(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> x_;
};

}  // namespace eng
