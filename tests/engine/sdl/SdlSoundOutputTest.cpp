// The SDL sound output leaves the audio device closed while the game makes no sound.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Files.h"
#include "engine/core/SoundBoard.h"
#include "engine/sdl/SdlSoundOutput.h"
#include "support/TempFolder.h"

namespace {

TEST(SdlSoundOutput, TheDeviceStaysClosedFromStartThroughEffectsPlayedWithTheSoundOff) {
  // The dummy driver has a device that always opens, so a device opened by mistake would show.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempFolder folder;
  folder.write("sound/click.mp3", "ID3 click");
  const std::vector<std::string> oldPaths = eng::Files::shared().searchPaths();
  eng::Files::shared().setSearchPaths({folder.path()});
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  {
    eng::SoundBoard board;
    board.setOutput(eng::SdlSoundOutput::open());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "attaching the output opened audio";
    board.setVolume(0.0f);
    for (int i = 0; i < 3; ++i) board.play("sound/click.mp3");
    EXPECT_EQ(board.played().size(), 3u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "an effect played with the sound off opened audio";
  }
  eng::Files::shared().setSearchPaths(oldPaths);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
