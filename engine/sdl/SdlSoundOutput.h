// Sound effects through SDL_mixer, for windowed runs.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/SoundBoard.h"

struct Mix_Chunk;

namespace eng {

// Plays effects on free SDL_mixer channels; decoded chunks are kept per file for the life of the
// output. Gain sets the chunk's volume (so it applies to the next play of that file), pan sets the
// channel's left/right balance, and pitch is ignored: SDL_mixer has no resampling per channel and
// the game always plays at pitch 1.
class SdlSoundOutput : public SoundOutput {
 public:
  // Opens the audio device; null (with a log line) when there is none, so the game runs silent.
  static std::unique_ptr<SdlSoundOutput> open();
  ~SdlSoundOutput() override;

  bool preload(const std::string& fullPath) override;
  void play(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;

 private:
  SdlSoundOutput() = default;
  Mix_Chunk* chunk(const std::string& fullPath);

  std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace eng
