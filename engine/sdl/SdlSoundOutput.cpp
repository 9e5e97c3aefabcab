// SDL_mixer output of the sound board: cached chunks, pan and gain.
#include "engine/sdl/SdlSoundOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

std::unique_ptr<SdlSoundOutput> SdlSoundOutput::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("no audio: %s", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // Short effects want a small buffer: 1024 frames is about 23 ms of latency at 44.1 kHz.
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log("no audio device: %s", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(16);
  return std::unique_ptr<SdlSoundOutput>(new SdlSoundOutput());
}

SdlSoundOutput::~SdlSoundOutput() {
  Mix_HaltChannel(-1);
  for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlSoundOutput::chunk(const std::string& fullPath) {
  auto it = chunks_.find(fullPath);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(fullPath.c_str());
  if (!c) {
    log("sound %s cannot be decoded: %s", fullPath.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_[fullPath] = c;
  return c;
}

bool SdlSoundOutput::preload(const std::string& fullPath) { return chunk(fullPath) != nullptr; }

void SdlSoundOutput::play(const std::string& fullPath, bool loop, float, float pan, float gain) {
  Mix_Chunk* c = chunk(fullPath);
  if (!c) return;
  Mix_VolumeChunk(c, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (channel < 0) {
    log("sound %s not played: %s", fullPath.c_str(), Mix_GetError());
    return;
  }
  float p = std::clamp(pan, -1.0f, 1.0f);
  auto left = static_cast<Uint8>(std::lround(255 * (p > 0 ? 1 - p : 1.0f)));
  auto right = static_cast<Uint8>(std::lround(255 * (p < 0 ? 1 + p : 1.0f)));
  Mix_SetPanning(channel, left, right);
}

}  // namespace eng
