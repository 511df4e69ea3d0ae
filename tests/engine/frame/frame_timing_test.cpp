#include "engine/frame/frame_timing.h"

#include <gtest/gtest.h>

#include "engine/frame/thread_messages.h"
#include "platform/clock/clock.h"
#include "recording_subsystems.h"
#include "test_game.h"

namespace VL3D::Game::Testing {
namespace {

TEST(FrameTimingTest, MeasuresFramesPerSecondOverWindowsOfSixTenths) {
  FrameTiming timing;
  timing.Start(1'000'000, 1'000'000);
  const struct {
    int64_t atUs;  // since start
    float frameTime;
    float fps;
    int32_t counted;
  } frames[] = {
      {100'000, 0.1f, 0.0f, 1},
      {200'000, 0.1f, 0.0f, 2},
      {500'000, 0.3f, 0.0f, 3},
      {599'999, 0.099999f, 0.0f, 4},         // still inside the first window
      {600'000, 0.000001f, 4.0f / 0.6f, 1},  // window ends: 4 frames in 0.6 s
      {700'000, 0.1f, 4.0f / 0.6f, 2},
      {1'300'000, 0.6f, 2.0f / 0.7f, 1},
      {1'200'000, 0.0f, 2.0f / 0.7f, 2},  // a counter that went back: no time passed
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.atUs);
    timing.Advance(1'000'000 + f.atUs);
    EXPECT_NEAR(timing.frameTime, f.frameTime, 1e-6);
    EXPECT_NEAR(timing.fps, f.fps, 1e-4);
    EXPECT_EQ(timing.framesInWindow, f.counted);
  }
  EXPECT_NEAR(timing.totalTime, 1.3f, 1e-6);
  EXPECT_EQ(timing.Advance(1'000'000 + 1'300'000 + 0x1'0000'0005), 5u);  // the seed is the low 32 bits
}

struct SleepCase {
  const char* name;
  bool minimised;
  bool active;
  bool immediate;
  int workUs;  // the frame's own work before it rests
  int sleptMs;
  bool rendered;
};

TEST(FrameTimingTest, RenderStepSleepsByWindowState) {
  const SleepCase cases[] = {
      {"minimised", true, true, false, 10'000, 30, false},
      {"inactive", false, false, false, 10'000, 15, true},
      {"immediate, fast frame", false, true, true, 5'000, 15, true},  // capped at 50 frames a second
      {"immediate, part of a millisecond left", false, true, true, 19'500, 1, true},
      {"immediate, slow frame", false, true, true, 30'000, 0, true},
      {"one retrace", false, true, false, 5'000, 0, true},
  };
  for (const SleepCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FakeClock clock;
    RecordingSubsystems rec;
    TestGame game(clock, rec.log);
    game.Subsystems() = rec.All();
    rec.device.immediate = c.immediate;
    game.SetMinimised(c.minimised);
    if (!c.active) game.HandleThreadMessage({WM_ACTIVATE, 0, 0});
    game.onUpdate = [&](float) { clock.AdvanceMicroseconds(c.workUs); };
    game.BeginFrameTiming();
    clock.AdvanceMicroseconds(40'000);  // a long previous frame changes nothing
    game.RunFrame();
    EXPECT_EQ(clock.TotalSleptMs(), c.sleptMs);
    EXPECT_EQ(game.renders, c.rendered ? 1 : 0);
    // A minimised window still steps the network, the scripts and the game.
    EXPECT_EQ(game.frames, 1);
    EXPECT_TRUE(rec.log.Has("ui.tick"));
  }
}

TEST(FrameTimingTest, AnImmediateDeviceRunsEveryFrameAtTheCap) {
  platform::FakeClock clock;
  RecordingSubsystems rec;
  TestGame game(clock, rec.log);
  game.Subsystems() = rec.All();
  rec.device.immediate = true;
  game.onUpdate = [&](float) { clock.AdvanceMicroseconds(4'000); };
  game.BeginFrameTiming();
  for (int i = 0; i < 50; ++i) {
    const int64_t sleptBefore = clock.TotalSleptMs();
    game.RunFrame();
    EXPECT_EQ(clock.TotalSleptMs() - sleptBefore, 16) << "frame " << i;
  }
  // 50 frames of 4 ms work and 16 ms rest: one second.
  EXPECT_EQ(clock.Counter(), 1'000'000);
  game.RunFrame();
  EXPECT_NEAR(game.Fps(), 50.0f, 0.01f);
}

TEST(FrameTimingTest, UiThatTookTheInputSwitchesItOff) {
  platform::FakeClock clock;
  RecordingSubsystems rec;
  TestGame game(clock, rec.log);
  game.Subsystems() = rec.All();
  rec.ui.tookMouse = true;
  game.BeginFrameTiming();
  game.RunFrame();
  EXPECT_TRUE(rec.log.Has("input.mouse off"));
  EXPECT_TRUE(rec.log.Has("input.keyboard on"));
}

TEST(FrameTimingTest, AnInactiveWindowFlashesEveryHalfSecondUntilActivated) {
  platform::FakeClock clock;
  RecordingSubsystems rec;
  TestGame game(clock, rec.log);
  game.Subsystems() = rec.All();
  game.RequestFlash();
  EXPECT_FALSE(game.IsFlashing());  // only an inactive window flashes
  game.HandleThreadMessage({WM_ACTIVATE, 0, 0});
  game.RequestFlash();
  ASSERT_TRUE(game.IsFlashing());

  game.BeginFrameTiming();
  // Frames of 0.2 s (including the 15 ms rest of an inactive window).
  for (int i = 0; i < 6; ++i) {
    clock.AdvanceMicroseconds(185'000);
    game.RunFrame();
  }
  EXPECT_EQ(rec.log.Count("window.flash"), 2);  // frames 1 and 4

  game.HandleThreadMessage({WM_ACTIVATE, 2, 0});
  EXPECT_FALSE(game.IsFlashing());
  EXPECT_TRUE(game.IsActive());
  game.RunFrame();
  EXPECT_EQ(rec.log.Count("window.flash"), 2);
}

}  // namespace
}  // namespace VL3D::Game::Testing
