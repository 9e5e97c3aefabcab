// The device that makes sound effects audible, behind the sound board.
#pragma once

#include <string>

namespace eng {

// Where effects actually sound; the desktop plays through SDL_mixer, headless runs have none.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Loads a file (full path) ahead of use; false when it cannot.
  [[nodiscard]] virtual bool preload(const std::string& fullPath) = 0;
  // Starts an effect; gain already includes the global effect volume.
  virtual void play(const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
};

}  // namespace eng
