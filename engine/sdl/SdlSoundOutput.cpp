// SDL_mixer output of the sound board: the device opened per burst of effects, chunks, pan and gain.
#include "engine/sdl/SdlSoundOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"

namespace eng {

namespace {

// The output whose device is open, for SDL_mixer's callback, which takes no context.
std::atomic<SdlSoundOutput*> g_playing{nullptr};

}  // namespace

std::unique_ptr<SdlSoundOutput> SdlSoundOutput::open() { return std::unique_ptr<SdlSoundOutput>(new SdlSoundOutput()); }

SdlSoundOutput::SdlSoundOutput() : thread_([this] { run(); }) {}

SdlSoundOutput::~SdlSoundOutput() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool SdlSoundOutput::preload(const std::string& fullPath) {
  std::error_code ec;
  return std::filesystem::is_regular_file(fullPath, ec);
}

void SdlSoundOutput::play(const std::string& fullPath, bool loop, float, float pan, float gain) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Effect{fullPath, loop, pan, gain});
  }
  wake_.notify_one();
}

void SdlSoundOutput::channelFinished(int) {
  // On SDL's audio thread, with the device locked: no SDL_mixer call may be made here.
  SdlSoundOutput* self = g_playing.load();
  if (!self) return;
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->finished_ = true;
  }
  self->wake_.notify_one();
}

void SdlSoundOutput::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || finished_ || !queue_.empty(); });
    if (stopping_) break;
    finished_ = false;
    while (!queue_.empty()) {
      Effect effect = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      if (deviceOpen_ || openDevice()) start(effect);
      lock.lock();
    }
    // Nothing left to play: an open device would wake this process many times a second for silence.
    if (deviceOpen_ && queue_.empty()) {
      lock.unlock();
      if (Mix_Playing(-1) == 0) closeDevice();
      lock.lock();
    }
  }
  lock.unlock();
  if (deviceOpen_) closeDevice();
}

bool SdlSoundOutput::openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("no audio: %s", SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // Short effects want a small buffer: 1024 frames is about 23 ms of latency at 44.1 kHz.
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log("no audio device: %s", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(16);
  g_playing = this;
  Mix_ChannelFinished(&SdlSoundOutput::channelFinished);
  deviceOpen_ = true;
  return true;
}

void SdlSoundOutput::closeDevice() {
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  g_playing = nullptr;
  for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen_ = false;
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

void SdlSoundOutput::start(const Effect& effect) {
  Mix_Chunk* c = chunk(effect.path);
  if (!c) return;
  Mix_VolumeChunk(c, static_cast<int>(std::lround(std::clamp(effect.gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  int channel = Mix_PlayChannel(-1, c, effect.loop ? -1 : 0);
  if (channel < 0) {
    log("sound %s not played: %s", effect.path.c_str(), Mix_GetError());
    return;
  }
  float p = std::clamp(effect.pan, -1.0f, 1.0f);
  auto left = static_cast<Uint8>(std::lround(255 * (p > 0 ? 1 - p : 1.0f)));
  auto right = static_cast<Uint8>(std::lround(255 * (p < 0 ? 1 + p : 1.0f)));
  Mix_SetPanning(channel, left, right);
}

}  // namespace eng
