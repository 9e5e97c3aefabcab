// Plays short sound effects and records every effect played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SoundOutput.h"

namespace eng {

// The effect player. Every play of a file that exists is recorded (file and the volume in force),
// so tests and headless scripts can assert which sounds a handler made, whether or not an output is
// attached. Use it from the UI thread.
class SoundBoard {
 public:
  struct Played {
    std::string file;  // the name as the game passed it, e.g. "sound/click.mp3"
    float volume;      // the global effect volume when it was played
    bool loop;
    float pitch;
    float pan;
    float gain;        // the gain the game passed (the output got gain * volume)
  };

  // The process-wide player.
  static SoundBoard& shared();
  // Attaches the output (null: silent).
  void setOutput(std::unique_ptr<SoundOutput> output);
  // Loads an effect ahead of its first use; a missing file, or one the output cannot load, logs one
  // line.
  void preload(const std::string& file);
  // Plays an effect fire-and-forget and records it; a file missing from the file search logs one
  // line and is neither played nor recorded. An effect of no gain (volume 0: the sound switched
  // off) is recorded but never sent to the output.
  void play(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
  // The global effect volume 0..1 (starts at 1).
  float volume() const { return volume_; }
  // Sets the global effect volume, clamped to 0..1 (a NaN counts as 0).
  void setVolume(float v);
  // Every effect played since the last clearPlayed, oldest first.
  const std::vector<Played>& played() const { return played_; }
  void clearPlayed() { played_.clear(); }

 private:
  std::unique_ptr<SoundOutput> output_;
  float volume_ = 1.0f;
  std::vector<Played> played_;
};

}  // namespace eng
