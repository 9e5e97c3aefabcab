// Sound effects through SDL_mixer, for windowed runs.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/SoundBoard.h"

struct Mix_Chunk;

namespace eng {

// Plays effects on free SDL_mixer channels. The audio device is opened only for an effect that is
// about to play and closed again as soon as none plays, so a silent game never wakes for audio;
// opening, decoding and playing happen on the output's own thread, never on the caller's. Gain sets
// the chunk's volume, pan sets the channel's left/right balance, and pitch is ignored: SDL_mixer has
// no resampling per channel and the game always plays at pitch 1.
class SdlSoundOutput : public SoundOutput {
 public:
  // An output with its device still closed; never null. A device that cannot be opened when an
  // effect plays is logged, and the effect is not heard.
  static std::unique_ptr<SdlSoundOutput> open();
  ~SdlSoundOutput() override;

  // Only checks that the file exists: effects are decoded when the device opens for them.
  bool preload(const std::string& fullPath) override;
  void play(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;

 private:
  struct Effect {
    std::string path;
    bool loop;
    float pan;
    float gain;
  };
  SdlSoundOutput();
  // The output's thread: plays what is queued, closes the device once nothing plays.
  void run();
  bool openDevice();
  void closeDevice();
  void start(const Effect& effect);
  Mix_Chunk* chunk(const std::string& fullPath);
  static void channelFinished(int channel);

  std::map<std::string, Mix_Chunk*> chunks_;  // of the open device; freed when it closes
  bool deviceOpen_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Effect> queue_;
  bool finished_ = false;  // a channel ended since the thread last looked
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace eng
