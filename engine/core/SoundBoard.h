// Plays short sound effects and records every effect played.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

// Where effects actually sound; the desktop plays through SDL_mixer, headless runs have none.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Loads a file (full path) ahead of use; false when it cannot.
  virtual bool preload(const std::string& fullPath) = 0;
  // Starts an effect; gain already includes the global effect volume.
  virtual void play(const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
};

// The effect player. Every play is recorded (file and the volume in force), so tests and headless
// scripts can assert which sounds a handler made, whether or not an output is attached.
class SoundBoard {
 public:
  struct Played {
    std::string file;
    float volume;
    bool loop;
    float pitch;
    float pan;
    float gain;
  };

  // The process-wide player.
  static SoundBoard& shared();
  // Attaches the output (null: silent).
  void setOutput(std::unique_ptr<SoundOutput> output);
  // Loads an effect ahead of its first use; a missing file logs one line.
  void preload(const std::string& file);
  // Plays an effect fire-and-forget and records it; a missing file logs one line.
  void play(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
  // The global effect volume 0..1 (starts at 1).
  float volume() const { return volume_; }
  void setVolume(float v);
  const std::vector<Played>& played() const { return played_; }
  void clearPlayed() { played_.clear(); }

 private:
  std::unique_ptr<SoundOutput> output_;
  float volume_ = 1.0f;
  std::vector<Played> played_;
};

}  // namespace eng
