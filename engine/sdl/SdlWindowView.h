// A view that is a desktop window.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/View.h"

struct SDL_Window;

namespace eng {

// A resizable SDL window; its frame size is the window's drawable size in pixels. The window is
// destroyed with the view.
class SdlWindowView : public View {
 public:
  // A resizable window of width x height screen units, not shown yet (see show), autoreleased, with
  // the PNG at iconPath as its icon (none when iconPath is "" or cannot be read, see setIcon); null
  // (with a log line) when SDL has no video device.
  [[nodiscard]] static SdlWindowView* create(const std::string& title, int width, int height, const std::string& iconPath = "");
  ~SdlWindowView() override;

  SDL_Window* window() const { return window_; }
  // Shows the PNG at path as the window's icon (title bar, task bar); false, with a log line and
  // the icon left as it was, when the file cannot be read or decoded.
  [[nodiscard]] bool setIcon(const std::string& path);
  // Puts the window on the screen, once its first frame is ready to be drawn into it: until then
  // the player would see an empty window. Returns when the window is mapped.
  void show();
  // Reads the drawable size again (after a resize) into the frame size; returns it.
  Extent refreshFrameSize();
  // The size of the window in screen units (mouse positions are in these).
  Extent windowUnits() const;

 private:
  SdlWindowView(const std::string& title, SDL_Window* window, Extent pixels);
  SDL_Window* window_;
};

}  // namespace eng
