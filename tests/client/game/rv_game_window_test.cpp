// The game object with its real window and OpenGL device on SDL's offscreen
// driver (no sanitizer runs: the system's graphics libraries are not built
// for them).
#include <gtest/gtest.h>

#include <string>

#include "client/game/rv_game.h"
#include "engine/window/main_window.h"
#include "platform/gfx/render_states.h"
#include "tests/client/game/program_folder.h"
#include "tests/support/wait_until.h"

using VL3D::Game::CRVGame;

namespace {

// Window pumps of 5 ms each that a few frames of the game may take on a
// loaded machine.
constexpr int64_t kPumps = 2000;

}  // namespace

TEST(RVGameWindow, DrawsAtTheLoginSizeAndEndsWhenTheWindowCloses) {
  orv::test::ProgramFolder folder;
  folder.Write("config.vlp", std::string("1.0,1.0\0\0\0\0\0\0\0\0\0", 16));
  CRVGame game;
  VL3D::Game::CVLMainWindow window(&game.InputFeed());
  game.UseMainWindow(&window);
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, folder.root.c_str()), S_OK);
  // The logic sizes the main UI by the display's usable area (SDL's
  // offscreen display is 1024 x 768).
  int screenWidth = 0, screenHeight = 0;
  VL3D::Game::ClientEnvironment(game).ScreenSize(screenWidth, screenHeight);
  EXPECT_EQ(screenWidth, 1024);
  EXPECT_EQ(screenHeight, 768);
  ASSERT_EQ(game.StartThreads(), S_OK);
  const auto pump = [&] { window.PumpMessages(5); };
  const auto frames = [&] { return std::to_string(game.FramesRun()); };
  ASSERT_TRUE(orv_test::WaitUntil(
      "five frames", [&] { return game.FramesRun() >= 5; }, pump, kPumps, frames));
  EXPECT_EQ(game.Graphic().BackBufferSize(),
            (VL3D::Size{CRVGame::kLoginWindowWidth, CRVGame::kLoginWindowHeight}));
  EXPECT_EQ(game.Graphic().GetRenderState(platform::gfx::kRsZFunc), 2u);  // "less"
  // Offscreen nothing paces the frames: the device presents at once and the
  // frame loop holds the game at 50 frames a second.
  EXPECT_TRUE(game.Subsystems().device->PresentsImmediately());
  // The main UI's size after login: the device's back buffer follows.
  game.ResizeMainWindow(1018, 720, 1018, 720);
  const uint64_t resizedAt = game.FramesRun();
  ASSERT_TRUE(orv_test::WaitUntil(
      "ten frames after the resize", [&] { return game.FramesRun() >= resizedAt + 10; }, pump, kPumps,
      frames));
  EXPECT_EQ(game.Graphic().BackBufferSize(), (VL3D::Size{1018, 720}));
  int32_t minWidth = 0, minHeight = 0;
  game.GetMinWindowSize(minWidth, minHeight);
  EXPECT_EQ(minWidth, 1018);
  EXPECT_EQ(minHeight, 720);
  // Closing the window is the orderly end.
  window.Post(VL3D::Game::WMU_STOP, 0, 0);
  EXPECT_EQ(window.RunMessageLoop(), 0);
  EXPECT_FALSE(game.IsRunning());
  game.UseMainWindow(nullptr);
}
