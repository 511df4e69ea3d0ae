// A whole client in a real desktop: its window on an X server of the test's
// own, under a window manager (openbox), and another program's window
// beside it; the pointer and the button driven through the X server as a
// mouse drives them. A click into the client's window while the other
// program has the focus acts where it lands: on the chair in the home it
// sits (no pick of somewhere else walks the avatar off), on the home bar's
// text box it gives that box the keys at once.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "client/scene/rv_scene.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_home.h"
#include "tests/client/e2e/e2e_input.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/terminating_xvfb.h"
#include "tests/support/window_manager.h"
#include "tests/support/x_desktop.h"

// Last: it brings Xlib's macros along.
#include <SDL2/SDL_syswm.h>

namespace {

namespace Home = VL3D::Game::Home;
using e2e::Client;
using e2e::kDemo;
using namespace e2e::input;
using namespace e2e::home;
using orv::test::ScreenPoint;
using VL3D::Vector3;

// The demo home's chair, and how high over its foot the seat is.
constexpr uint32_t kChairValue = 2;
constexpr float kSeatHeight = 40.0f;

// The demo main UI's title bar, where the window drags.
constexpr SDL_Point kOnTitleBar{200, 20};

// Counts the button releases SDL takes from the X server.
int SDLCALL CountReleases(void* count, SDL_Event* event) {
  if (event->type == SDL_MOUSEBUTTONUP) ++*static_cast<int*>(count);
  return 1;
}

// Counts the presses SDL handed to the window manager as a move or resize.
int SDLCALL CountHitTests(void* count, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_HIT_TEST)
    ++*static_cast<int*>(count);
  return 1;
}

class DesktopEndToEnd : public e2e::StandInsFixture {
 protected:
  void SetUp() override {
    // One for this program: the web pages of the home's screen keep their
    // connection to it until the program ends.
    display_ = orv::test::StartTerminatingXvfb("1920x1080x24");
    ASSERT_FALSE(display_.empty()) << "Xvfb (package xvfb) is needed";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    manager_ = std::make_unique<orv::test::WindowManager>(display_);
    desktop_ = std::make_unique<orv::test::XDesktop>(display_);
    ASSERT_TRUE(desktop_->Connected());
    ASSERT_TRUE(desktop_->WaitForWindowManager()) << "openbox (package openbox) is needed";
    StandInsFixture::SetUp();
    SDL_AddEventWatch(CountReleases, &releases_);
    SDL_AddEventWatch(CountHitTests, &hitTests_);
  }
  void TearDown() override {
    SDL_DelEventWatch(CountReleases, &releases_);
    SDL_DelEventWatch(CountHitTests, &hitTests_);
  }

  // The point of the client's window on the screen.
  ScreenPoint OnDesktop(Client& client, SDL_Point p) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ScreenPoint origin;
    EXPECT_TRUE(SDL_GetWindowWMInfo(client.Window(), &info));
    EXPECT_TRUE(desktop_->WindowOrigin(info.info.x11.window, origin));
    return {origin.x + p.x, origin.y + p.y};
  }

  // Another program's window takes the focus, by a click on it.
  testing::AssertionResult FocusTheOtherWindow(Client& client) {
    if (!desktop_->MovePointer(other_) || !desktop_->Click()) return testing::AssertionFailure() << "xdotool";
    if (!FramesUntil(client, [&] { return !client.Game().IsActive(); }))
      return testing::AssertionFailure() << "the client kept the focus";
    return testing::AssertionSuccess();
  }

  // A click as a person gives it, once SDL has had the whole click.
  void ClickAndWait(Client& client) {
    const int before = releases_;
    ASSERT_TRUE(desktop_->Click());
    ASSERT_TRUE(FramesUntil(client, [&] { return releases_ > before; })) << "SDL passed no click on";
    RunFrames(client, 3);  // the scene reads the click with its next frame
  }

  std::string display_;
  std::unique_ptr<orv::test::WindowManager> manager_;
  std::unique_ptr<orv::test::XDesktop> desktop_;
  ScreenPoint other_;
  int releases_ = 0;
  int hitTests_ = 0;
};

TEST_F(DesktopEndToEnd, AClickIntoTheWindowInTheBackActsWhereItLands) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(EnterOwnHome(demo));
  demo.Lua("RVMain_ChatFrame:SetVisible(false); RVMain_FriendFrame:SetVisible(false)");
  ASSERT_TRUE(FramesUntil(demo, [&] { return Settled(AvatarIn(demo, kDemo)); }));
  other_ = desktop_->OpenOtherWindow(120, 120);
  const auto sitRequests = [&] { return server_.server.Received(Home::kSitOrLie).size(); };

  // Twice: the second time the avatar stands elsewhere and the view has
  // moved with it since the last pick.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "the first visit to the chair" : "the second");
    SDL_Point seat{};
    demo.OnGameThread([&](platform::gfx::IDevice*) {
      const VL3D::Game::CRVHomeObject* chair = demo.Game().Scene().FindHomeObjectByValue(kChairValue);
      if (chair != nullptr) seat = OnScreen(demo, chair->Position() + Vector3{0.0f, kSeatHeight, 0.0f});
    });
    ASSERT_TRUE(Inside(demo, seat)) << seat.x << "," << seat.y;
    ASSERT_TRUE(FocusTheOtherWindow(demo));
    ASSERT_TRUE(desktop_->MovePointer(OnDesktop(demo, seat)));

    const size_t asked = sitRequests();
    ClickAndWait(demo);
    bool untouched = false;
    demo.OnGameThread([&](platform::gfx::IDevice*) {
      const VL3D::Game::CRVPlayer* me = AvatarIn(demo, kDemo);
      untouched = sitRequests() == asked && Settled(me) && !me->Seated();
    });
    if (untouched) ClickAndWait(demo);  // the first click only brought the window to the front

    Vector3 at{}, chair{};
    const bool seated = FramesUntil(demo, [&] {
      const VL3D::Game::CRVPlayer* me = AvatarIn(demo, kDemo);
      chair = demo.Game().Scene().FindHomeObjectByValue(kChairValue)->Position();
      at = me->Position();
      return me->Seated() && me->SeatObject() == kChairValue;
    });
    EXPECT_TRUE(seated) << "the avatar is at " << at.x << "," << at.z << ", the chair at " << chair.x << ","
                        << chair.z;
    EXPECT_LT(Apart(at, chair), 30.0f);
    ReadFrame(demo, round == 0 ? "desktop-seated-1.png" : "desktop-seated-2.png");
    if (!seated) return;

    // Up, and off to the side of the room.
    demo.OnGameThread([&](platform::gfx::IDevice*) {
      demo.Game().HomeController().MoveToPoint({-150.0f, kFloorTop, 0.0f});
    });
    ASSERT_TRUE(FramesUntil(demo, [&] {
      const VL3D::Game::CRVPlayer* me = AvatarIn(demo, kDemo);
      return !me->Seated() && Settled(me);
    }));
  }

  // One click on the home bar's text box, the window in the back: the box
  // has the keys at once, and what is typed goes there.
  ASSERT_TRUE(FocusTheOtherWindow(demo));
  ASSERT_EQ(demo.Lua("return tostring(RVHome_ChatText:IsFocus())"), "false");
  const std::string box = demo.Lua(
      "local w = RVHome_ChatText; return string.format('%d %d', (w:GetAbsLeft() + w:GetAbsRight()) / 2, "
      "(w:GetAbsTop() + w:GetAbsBottom()) / 2)");
  SDL_Point field{};
  ASSERT_EQ(std::sscanf(box.c_str(), "%d %d", &field.x, &field.y), 2) << box;
  ASSERT_TRUE(desktop_->MovePointer(OnDesktop(demo, field)));
  ClickAndWait(demo);
  std::string last;
  ASSERT_TRUE(demo.LuaUntil("return tostring(RVHome_ChatText:IsFocus())", "true", &last)) << last;
  ASSERT_TRUE(desktop_->Type("hello"));
  EXPECT_TRUE(demo.LuaUntil("return RVHome_ChatText:GetText()", "hello", &last)) << last;
}

// A click on the title bar that the window reads only after the button is
// up (here: the whole click lands before the window's thread looks, as when
// that thread is busy) must not leave the window manager moving the window:
// it would take the next click anywhere for itself, and the keys with it.
TEST_F(DesktopEndToEnd, AClickOnTheTitleBarLeavesTheNextClickToTheWindowItLandsOn) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  std::string last;
  ASSERT_TRUE(demo.LuaUntil("return RVHome_Bar ~= nil and RVMain.imReady", "true", &last)) << last;
  other_ = desktop_->OpenOtherWindow(120, 120);
  const ScreenPoint before = OnDesktop(demo, {0, 0});

  const int released = releases_, handedOn = hitTests_;
  ASSERT_TRUE(desktop_->MovePointer(OnDesktop(demo, kOnTitleBar)));
  ASSERT_TRUE(desktop_->Click());
  ASSERT_TRUE(FramesUntil(demo, [&] { return releases_ > released || hitTests_ > handedOn; }))
      << "SDL read no click";

  EXPECT_TRUE(FocusTheOtherWindow(demo));
  const ScreenPoint after = OnDesktop(demo, {0, 0});
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
}

}  // namespace
