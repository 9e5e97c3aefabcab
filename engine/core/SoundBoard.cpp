// The sound-effect player: resolves files, applies the global volume and records every effect.
#include "engine/core/SoundBoard.h"

#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace eng {

SoundBoard& SoundBoard::shared() {
  static SoundBoard board;
  return board;
}

void SoundBoard::setOutput(std::unique_ptr<SoundOutput> output) { output_ = std::move(output); }

void SoundBoard::preload(const std::string& file) {
  std::string full = Files::shared().fullPath(file);
  if (full.empty()) {
    log("SoundBoard: no sound file %s", file.c_str());
    return;
  }
  if (output_ && !output_->preload(full)) log("SoundBoard: cannot load %s", full.c_str());
}

void SoundBoard::play(const std::string& file, bool loop, float pitch, float pan, float gain) {
  std::string full = Files::shared().fullPath(file);
  if (full.empty()) {
    log("SoundBoard: no sound file %s", file.c_str());
    return;
  }
  played_.push_back(Played{file, volume_, loop, pitch, pan, gain});
  // A silent effect (the sound switched off) never reaches the output, which would open the device.
  const float heard = gain * volume_;
  if (output_ && heard > 0) output_->play(full, loop, pitch, pan, heard);
}

void SoundBoard::setVolume(float v) {
  if (std::isnan(v)) v = 0.0f;
  volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace eng
