// A software-drawn window on an X server: its first frame is what it shows the moment it maps, and
// later frames reach it without the connection waiting for the server's answer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FilledRect.h"
#include "engine/core/Ref.h"
#include "engine/core/Stage.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindowView.h"
#include "support/VirtualDisplay.h"
#include "support/XWindowPixels.h"

namespace {

// A 64 x 96 window on a virtual X server showing a 64 x 96 design: a dark ground with a small
// square on it, drawn by the software renderer as the game's window is.
class WindowPresent : public ::testing::Test {
 protected:
  void SetUp() override {
    if (display_.name().empty()) GTEST_SKIP() << "needs Xvfb (tools/install-deps.sh)";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    view_.reset(eng::SdlWindowView::create("present", 64, 96));
    ASSERT_TRUE(view_);
    renderer_ = eng::SdlRenderer::createForWindow(view_->window());
    ASSERT_TRUE(renderer_);
    auto& engine = eng::Engine::get();
    engine.setView(view_.get());
    engine.setRenderer(renderer_.get());
    engine.setDesignResolution({64, 96}, eng::FitPolicy::ShowAll);
    engine.runStage(eng::Stage::create());
    engine.runningStage()->addChild(eng::FilledRect::create({20, 40, 60, 255}, {64, 96}));
    square_ = eng::FilledRect::create({230, 200, 20, 255}, {12, 12});
    square_->setPosition(20, 30);
    engine.runningStage()->addChild(square_);
  }
  void TearDown() override {
    eng::Engine::get().shutdown();
    renderer_.reset();
    view_.reset();
  }
  SDL_Window* window() const { return view_->window(); }
  // The renderer's own frame, as the server's pixels are given.
  std::vector<std::uint32_t> frame() const {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->readPixels(rgba, w, h));
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) out.push_back(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    return out;
  }
  std::vector<std::uint32_t> shown() const {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels = xWindowPixels(window(), w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 96);
    return pixels;
  }

  VirtualDisplay display_;
  eng::Ref<eng::SdlWindowView> view_;
  std::unique_ptr<eng::SdlRenderer> renderer_;
  eng::FilledRect* square_ = nullptr;
};

TEST_F(WindowPresent, TheFirstFrameIsWhatTheWindowShowsTheMomentItMaps) {
  // Drawn while the window is hidden, as the game draws its first screen before showing it.
  ASSERT_TRUE(eng::Engine::get().frame(1.0f / 60));
  view_->show();
  // Nothing was drawn since the window mapped: what it shows is what the server painted then.
  const std::vector<std::uint32_t> pixels = shown();
  EXPECT_EQ(pixels, frame());
  EXPECT_NE(pixels.front(), pixels[static_cast<std::size_t>(96 - 36) * 64 + 26]) << "a one-colour window";
}

TEST_F(WindowPresent, FramesReachTheWindowWithoutWaitingForTheServer) {
  struct Case {
    const char* what;
    void (*change)(eng::FilledRect* square);
  };
  const Case cases[] = {
      {"a part drawn again", [](eng::FilledRect* s) { s->setColor({10, 220, 90, 255}); }},
      {"a part moved", [](eng::FilledRect* s) { s->setPosition(40, 70); }},
      {"the whole frame drawn again", [](eng::FilledRect* s) {
         s->setColor({250, 250, 250, 255});
         eng::Engine::get().markDirty();
       }},
  };
  ASSERT_TRUE(eng::Engine::get().frame(1.0f / 60));
  view_->show();
  eng::Engine::get().draw();
  for (const Case& c : cases) {
    (void)shown();  // a round trip: everything sent so far is handled
    c.change(square_);
    const unsigned long handled = xRequestsKnownHandled(window());
    ASSERT_TRUE(eng::Engine::get().frame(1.0f / 60)) << c.what;
    EXPECT_EQ(xRequestsKnownHandled(window()), handled) << c.what << ": the frame waited for the server";
    EXPECT_EQ(shown(), frame()) << c.what;
  }
}

}  // namespace
