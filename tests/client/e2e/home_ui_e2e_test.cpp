// The main UI's home bar with two whole clients against the stand-ins: "demo"
// in a window on SDL's offscreen driver enters its home, the bar opens, edit
// mode is turned on and the arrangement saved through the bar's buttons;
// "guest" (headless) visits, both chat through the bar and each sees the
// other's line in the whisper view and a label over the speaker's avatar.
// The demo client's frame is written next to the build as
// home-ui-screenshot.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "client/scene/home_scene_adapter.h"
#include "platform/fs/path_resolver.h"
#include "platform/gfx/png_file.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_input.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/sdl_user.h"
#include "tests/support/shot_path.h"
#include "tests/support/temp_folder.h"
#include "tools/community-server/home_service.h"
#include "tools/community-server/im_service.h"
#include "tools/community-server/login_service.h"
#include "tools/standin/standin_server.h"

namespace cs = community_server;
using e2e::Client;
using e2e::Credential;
using namespace e2e::input;

namespace {

using e2e::kDemo;
using e2e::kGuest;

using HomeUiEndToEnd = e2e::StandInsFixture;

bool LabelShown(Client& client, uint32_t userId, bool local) {
  bool shown = false;
  client.OnGameThread([&](platform::gfx::IDevice*) {
    VL3D::Game::CRVHSController& home = client.Game().HomeController();
    VL3D::Game::IHomeAvatar* avatar = local ? home.LocalAvatar() : home.FindAvatar(userId);
    shown = avatar != nullptr && avatar->HasVisibleLabel();
  });
  return shown;
}

// The pairs of visible controls of the main UI that lie over each other, and
// the controls that reach out of the window, as "A/B" and "A>window"; empty
// when nothing does. Controls are compared within their group: the title
// bar's parts, the panels, the home bar's buttons, each side panel's parts.
std::string Overlaps(Client& client) {
  return client.Lua(R"(
    local groups = {
      {"RVMain_User", "RVMain_Presence", "RVMain_Balance"},
      {"RVMain_TitleBar", "RVMain_FriendFrame", "RVMain_ChatFrame", "RVMain_CenterFrame", "RVHome_BarFrame"},
      {"RVHome_Leave", "RVHome_Edit", "RVHome_Save", "RVHome_ChatText", "RVHome_Say", "RVHome_Enter"},
      {"RVMain_FriendCount", "RVMain_Friends", "RVMain_VisitHome"},
      {"RVMain_Whispers", "RVMain_ToLabel", "RVMain_WhisperTo", "RVMain_WhisperText", "RVMain_Status",
       "RVMain_Send"},
    }
    local width, height = RVMain_TitleBar:GetAbsRight(), RVMain_FriendFrame:GetAbsBottom() + 12
    local found = {}
    for _, group in ipairs(groups) do
      local boxes = {}
      for _, name in ipairs(group) do
        local w = _G[name]
        if w and w:GetVisible() then
          local box = {name, w:GetAbsLeft(), w:GetAbsTop(), w:GetAbsRight(), w:GetAbsBottom()}
          if box[2] < 0 or box[3] < 0 or box[4] > width or box[5] > height then
            found[#found + 1] = name .. ">window"
          end
          boxes[#boxes + 1] = box
        end
      end
      for i = 1, #boxes do
        for j = i + 1, #boxes do
          local a, b = boxes[i], boxes[j]
          if a[2] < b[4] and b[2] < a[4] and a[3] < b[5] and b[3] < a[5] then
            found[#found + 1] = a[1] .. "/" .. b[1]
          end
        end
      end
    end
    return table.concat(found, " "))");
}

TEST_F(HomeUiEndToEnd, HomeBarEditsSavesAndChats) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  std::string last;
  ASSERT_TRUE(demo.LuaUntil("return RVMain ~= nil and RVHome ~= nil and RVHome_Bar ~= nil", "true", &last))
      << last;
  // Outside a home the bar is closed and edit mode cannot be saved.
  EXPECT_EQ(demo.Lua("return RVHome_Say:GetVisible()"), "false");
  EXPECT_EQ(Overlaps(demo), "") << "the main UI at its smallest window size";
  EXPECT_EQ(demo.Lua("return RVHome.SaveClicked()"), "false");

  ASSERT_TRUE(EnterOwnHome(demo));
  EXPECT_EQ(demo.Lua("return RVHome_Say:GetVisible()"), "true");
  EXPECT_EQ(demo.Lua("return RVHome_Save:GetEnable()"), "false");

  // The edit toggle: on, the save button enabled, the label says "cancel"
  // (leaving this way drops the edit).
  ASSERT_EQ(demo.Lua("return RVHome.EditClicked()"), "true");
  EXPECT_EQ(demo.Lua("return IsEditHomeMode()"), "true");
  EXPECT_EQ(demo.Lua("return RVHome_Save:GetEnable()"), "true");
  EXPECT_EQ(demo.Lua("return RVHome_Edit:GetText()"), "\xc8\xa1\xcf\xfb");
  // Saving goes to the home server, whose answer ends edit mode.
  ASSERT_EQ(demo.Lua("return RVHome.SaveClicked()"), "true");
  ASSERT_TRUE(demo.LuaUntil("return RVHome.saved", "0", &last)) << last;
  EXPECT_EQ(demo.Lua("return IsEditHomeMode()"), "false");
  EXPECT_EQ(demo.Lua("return RVHome_Save:GetEnable()"), "false");
  EXPECT_EQ(demo.Lua("return RVHome_Edit:GetText()"), "\xb2\xbc\xd6\xc3");
  // Toggled on and off again without saving: the edit-mode hint goes with
  // edit mode.
  EXPECT_EQ(demo.Lua("RVHome.EditClicked(); return RVHome.EditClicked()"), "false");
  EXPECT_EQ(demo.Lua("return RVMain.status"), "");

  Client guest(root_, "guest", "secret2", false);
  ASSERT_TRUE(guest.Started());
  ASSERT_TRUE(guest.LuaUntil("return RVHome ~= nil and RVMain.friends[1001] ~= nil", "true", &last)) << last;
  guest.Lua("EnterHome(1001)");
  ASSERT_TRUE(guest.LuaUntil("return RVHome.inHome", "true", &last)) << last;
  ASSERT_TRUE(demo.LuaUntil("return IsUserInHome(1002)", "true", &last)) << last;
  // A visitor cannot edit someone else's home.
  EXPECT_EQ(guest.Lua("return RVHome.EditClicked()"), "false");

  // Chat both ways; markup from the other user arrives as text.
  ASSERT_EQ(guest.Lua(R"(RVHome_ChatText:SetText("hi <b>demo</b>"); return RVHome.SayClicked())"), "ok");
  EXPECT_EQ(guest.Lua("return RVHome_ChatText:GetText()"), "");
  ASSERT_TRUE(demo.LuaUntil("return #RVMain.lines", "1", &last)) << last;
  const std::string seen = demo.Lua("return RVMain_Whispers:GetText()");
  EXPECT_NE(seen.find("<b>1002</b>"), std::string::npos) << seen;
  EXPECT_NE(seen.find("hi &lt;b&gt;demo&lt;/b&gt;"), std::string::npos) << seen;
  EXPECT_TRUE(LabelShown(demo, kGuest, false));

  ASSERT_EQ(demo.Lua(R"(return RVHome.Say("welcome home"))"), "ok");
  // The same line again at once is refused and the refusal shown.
  EXPECT_EQ(demo.Lua(R"(return RVHome.Say("welcome home"))"), "too_fast");
  EXPECT_NE(demo.Lua("return RVMain.status"), "");
  ASSERT_TRUE(guest.LuaUntil("return #RVMain.lines", "2", &last)) << last;
  EXPECT_NE(guest.Lua("return RVMain.lines[2]").find("welcome home"), std::string::npos);
  // The speaker showed its line when it said it; the server's copy of it
  // adds no second line.
  ASSERT_TRUE(demo.LuaUntil("return #RVHome.ownLines", "0", &last)) << last;
  EXPECT_EQ(demo.Lua("return #RVMain.lines"), "2");
  EXPECT_NE(demo.Lua("return RVMain.lines[2]").find("welcome home"), std::string::npos);
  EXPECT_TRUE(LabelShown(demo, kDemo, true));

  // The home bar, the refusal in the whisper panel's status line and the
  // rest: nothing lies over anything at the smallest window size.
  EXPECT_EQ(demo.Lua("return RVHome_BarFrame:GetVisible() and RVMain_Status:GetVisible()"), "true");
  EXPECT_EQ(Overlaps(demo), "");

  for (int i = 0; i < 30; ++i) demo.OnGameThread([](platform::gfx::IDevice*) {});
  platform::gfx::Image image;
  demo.OnGameThread([&](platform::gfx::IDevice* device) {
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->ReadBackBuffer(image), S_OK);
  });
  // The main UI's window at its smallest size (1018 x 720).
  EXPECT_EQ(image.width, 1018u);
  EXPECT_EQ(image.height, 720u);
  ASSERT_EQ(platform::gfx::WritePngFile(image, orv_test::ShotPath("home-ui-screenshot.png")), S_OK);

  // Why a line was not sent stays through a walk, and goes with the next
  // line that is sent (once the pause after the last one is over).
  const std::string tooLong = "\xd5\xe2\xbe\xe4\xbb\xb0\xcc\xab\xb3\xa4\xc1\xcb\xa1\xa3";  // 这句话太长了。
  ASSERT_EQ(demo.Lua("return RVHome.Say(string.rep('a', 129))"), "too_long");
  EXPECT_EQ(demo.Lua("return RVMain.status"), tooLong);
  demo.OnGameThread([&](platform::gfx::IDevice*) { demo.Game().HomeController().MoveToPoint({0, 0, -100}); });
  for (int i = 0; i < 3; ++i) demo.OnGameThread([](platform::gfx::IDevice*) {});
  EXPECT_EQ(demo.Lua("return RVMain.status"), tooLong);
  ASSERT_TRUE(demo.LuaUntil("return RVHome.Say(string.rep('a', 128))", "ok", &last)) << last;
  EXPECT_EQ(demo.Lua("return RVMain.status"), "");
}

// The same stand-ins, but a server that does not send home chat back to
// its speaker.
class HomeMouseEndToEnd : public HomeUiEndToEnd {
 protected:
  HomeMouseEndToEnd() { server_.homeConfig.chatToSpeaker = false; }
};

// Real SDL mouse events pushed at the window of a client in its home, each
// batch followed by whole frames of the client.
class Mouse {
 public:
  explicit Mouse(Client& client)
      : client_(client), hands_(orv::test::SdlUser::Queue(), SDL_GetWindowID(client.Window())) {}

  // A quick click: the move, the press and the release reach the window
  // together, so one frame handles them all.
  void Click(int32_t x, int32_t y) {
    hands_.Click(x, y);
    Settle();
  }
  void Wheel(int32_t x, int32_t y) {
    hands_.Wheel(x, y, 1);
    Settle();
  }
  // A right drag from one point through steps of (dx, dy).
  void RightDrag(int32_t x, int32_t y, int32_t dx, int32_t dy, int steps) {
    hands_.Move(x, y);
    hands_.Button(true, x, y, SDL_BUTTON_RIGHT);
    for (int step = 1; step <= steps; ++step) hands_.Move(x + dx * step, y + dy * step);
    hands_.Button(false, x + dx * steps, y + dy * steps, SDL_BUTTON_RIGHT);
    Settle();
  }
  // The game thread runs whole frames with what the window handed on.
  void Settle() {
    for (int i = 0; i < 3; ++i) client_.OnGameThread([](platform::gfx::IDevice*) {});
  }

 private:
  Client& client_;
  orv::test::SdlUser hands_;
};

struct Spot {
  const char* what;
  int32_t x, y;
};

// A point of a named window, from its left and top by the given amounts
// (a negative amount counts from the right or bottom).
Spot PanelSpot(Client& client, const char* what, const char* window, int32_t dx, int32_t dy) {
  const std::string w = window;
  const std::string text = client.Lua("local w = " + w + "; return string.format('%d %d %d %d', " +
                                      "w:GetAbsLeft(), w:GetAbsTop(), w:GetAbsRight(), w:GetAbsBottom())");
  int left = 0, top = 0, right = 0, bottom = 0;
  EXPECT_EQ(std::sscanf(text.c_str(), "%d %d %d %d", &left, &top, &right, &bottom), 4)
      << window << ": " << text;
  return {what, dx >= 0 ? left + dx : right + dx, dy >= 0 ? top + dy : bottom + dy};
}

struct SceneState {
  VL3D::Game::Float3 position;
  uint32_t movement = 0;
  VL3D::Vector3 orbit;
  float yaw = 0.0f;
};

SceneState Scene(Client& client) {
  SceneState state;
  client.OnGameThread([&](platform::gfx::IDevice*) {
    const VL3D::Game::AvatarMotion motion = client.Game().HomeController().LocalAvatar()->Motion();
    state.position = motion.position;
    state.movement = motion.movementState;
    state.orbit = client.Game().Scene().Camera().OrbitOffsetTarget();
    state.yaw = client.Game().Scene().Camera().Yaw();
  });
  return state;
}

// A floor point in front of the avatar that no window covers.
bool OpenFloor(Client& client, int32_t& x, int32_t& y) {
  bool found = false;
  client.OnGameThread([&](platform::gfx::IDevice*) {
    VL3D::Game::CRVGame& game = client.Game();
    const VL3D::Game::Float3 at = game.HomeController().LocalAvatar()->Motion().position;
    const platform::gfx::Viewport view = game.Scene().Viewport();
    for (float ahead : {160.0f, 120.0f, 200.0f, 90.0f}) {
      for (float side : {0.0f, 80.0f, -80.0f}) {
        VL3D::Vector3 point{at.x + side, at.y, at.z + ahead};
        game.Scene().Camera().WorldToScreen(&point, view);
        const int32_t px = static_cast<int32_t>(point.x), py = static_cast<int32_t>(point.y);
        if (px < 0 || py < 0 || px >= static_cast<int32_t>(view.width) ||
            py >= static_cast<int32_t>(view.height))
          continue;
        if (game.PluginManager().MouseOverUiAt(px, py)) continue;
        x = px, y = py;
        found = true;
        return;
      }
    }
  });
  return found;
}

size_t Starts(const cs::CommunityServer& server, uint16_t id) {
  size_t count = 0;
  for (const cs::Bytes& packet : server.Received(id))
    if (id != VL3D::Game::Home::kMove || (packet.size() >= 16 && (packet[15] & 0x80) != 0)) ++count;
  return count;
}

// Quick clicks, the wheel and a right drag on every panel of the main UI
// and on the chat input leave the home behind them alone; a click on the
// open floor still walks. Own chat lines show without the server's copy.
TEST_F(HomeMouseEndToEnd, ClicksOnThePanelsStayInThePanels) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  std::string last;
  ASSERT_TRUE(demo.LuaUntil("return RVMain ~= nil and RVHome ~= nil and RVHome_Bar ~= nil", "true", &last))
      << last;
  ASSERT_TRUE(EnterOwnHome(demo));
  for (int i = 0; i < 30; ++i) demo.OnGameThread([](platform::gfx::IDevice*) {});

  const std::vector<Spot> spots = {
      PanelSpot(demo, "friends panel", "RVMain_FriendFrame", 20, 30),
      PanelSpot(demo, "friends list", "RVMain_Friends", 30, 40),
      PanelSpot(demo, "whisper panel", "RVMain_ChatFrame", 20, 30),
      PanelSpot(demo, "whisper view", "RVMain_ChatFrame", 60, 120),
      PanelSpot(demo, "title bar", "RVMainFrame", 400, 20),
      PanelSpot(demo, "home bar", "RVHome_BarFrame", 8, 30),
      PanelSpot(demo, "chat input", "RVHome_ChatText", 20, 12),
  };
  Mouse mouse(demo);
  const SceneState before = Scene(demo);
  ASSERT_EQ(before.movement, 0u);
  for (int round = 0; round < 3; ++round) {
    for (const Spot& spot : spots) {
      mouse.Click(spot.x, spot.y);
      const SceneState now = Scene(demo);
      EXPECT_EQ(now.movement, 0u) << spot.what;
      EXPECT_LT(std::hypot(now.position.x - before.position.x, now.position.z - before.position.z), 1.0f)
          << spot.what;
    }
  }
  for (const Spot& spot : spots) {
    mouse.Wheel(spot.x, spot.y);
    EXPECT_EQ(Scene(demo).orbit.z, before.orbit.z) << "wheel over the " << spot.what;
  }
  // A right drag from a panel out over the home turns nothing.
  mouse.RightDrag(spots[0].x, spots[0].y, 60, 10, 5);
  EXPECT_EQ(Scene(demo).yaw, before.yaw);
  EXPECT_EQ(Starts(server_.server, VL3D::Game::Home::kMove), 0u);
  EXPECT_EQ(Starts(server_.server, VL3D::Game::Home::kSitOrLie), 0u);

  // The wheel over the open floor zooms, and a click there walks.
  int32_t x = 0, y = 0;
  ASSERT_TRUE(OpenFloor(demo, x, y));
  mouse.Wheel(x, y);
  EXPECT_NE(Scene(demo).orbit.z, before.orbit.z);
  mouse.Click(x, y);
  ASSERT_TRUE(server_.server.WaitForPackets(VL3D::Game::Home::kMove, 1, 30000));
  // The walk's start came after every click on the panels: nothing else
  // went out before it.
  EXPECT_EQ(Starts(server_.server, VL3D::Game::Home::kMove), 1u);
  EXPECT_EQ(Starts(server_.server, VL3D::Game::Home::kSitOrLie), 0u);

  // The own line shows though this server sends no copy back.
  ASSERT_EQ(demo.Lua(R"(return RVHome.Say("hello, home"))"), "ok");
  EXPECT_NE(demo.Lua("return RVMain.lines[#RVMain.lines]").find("hello, home"), std::string::npos);

  platform::gfx::Image image;
  demo.OnGameThread([&](platform::gfx::IDevice* device) {
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->ReadBackBuffer(image), S_OK);
  });
  ASSERT_EQ(platform::gfx::WritePngFile(image, orv_test::ShotPath("home-mouse-screenshot.png")), S_OK);
}

}  // namespace

namespace {

using VL3D::Vector3;
using VL3D::Game::CRVHomeObject;
using VL3D::Game::CRVPlayer;

// The demo home's floor: the home model stands at y 4 and its top is there.
constexpr float kFloorTop = 4.0f;

CRVPlayer* LocalPlayer(Client& client) {
  auto* avatar = static_cast<VL3D::Game::CRVHomeAvatar*>(client.Game().HomeController().LocalAvatar());
  return avatar != nullptr ? &avatar->Player() : nullptr;
}

// The user enters the home; waits until the avatar has come down on the
// floor and the chair is built, and gives both and the chair's seat point.
bool AtHomeWithTheChair(Client& client, CRVPlayer*& player, CRVHomeObject*& chair, Vector3& seat) {
  return EnterOwnHome(client) && FramesUntil(client, [&] {
           player = LocalPlayer(client);
           for (const auto& piece : client.Game().Scene().HomeObjects())
             if (piece->Property() == "chair") chair = piece.get();
           return player != nullptr && chair != nullptr && chair->IsReady() &&
                  VL3D::Game::AttachPointWorld(
                      *chair, chair->Resource()->FindAttachmentIndex("attach_haunch"), seat, nullptr) &&
                  player->LastCharacterState() == 0 && std::fabs(player->Position().y - kFloorTop) < 2.0f;
         });
}

// The share of pixels that are (nearly) black: a home seen from below its
// floor, or past the far plane, is a black window.
double BlackShare(const platform::gfx::Image& image) {
  size_t black = 0;
  const size_t pixels = size_t(image.width) * image.height;
  for (size_t i = 0; i < pixels; ++i) {
    const uint32_t c = image.pixels[i];
    if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 24) ++black;
  }
  return pixels ? double(black) / double(pixels) : 1.0;
}

}  // namespace

// Sitting on the chair by clicking its seat, then clicking the floor: the
// avatar sits on the seat (not under the floor), stands up where its body
// is and runs to the point; the home stays in view the whole time.
TEST_F(HomeUiEndToEnd, SittingOnAChairThenClickingTheFloorKeepsTheAvatarInTheHome) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  CRVPlayer* player = nullptr;
  CRVHomeObject* chair = nullptr;
  Vector3 seat;
  ASSERT_TRUE(AtHomeWithTheChair(demo, player, chair, seat));
  ReadFrame(demo, "home-sit-arrived.png");

  // Point at the seat: the chair is picked and its seat carries the marker.
  SDL_Point seatOnScreen{};
  demo.OnGameThread([&](platform::gfx::IDevice*) { seatOnScreen = OnScreen(demo, seat); });
  ASSERT_TRUE(Inside(demo, seatOnScreen)) << seatOnScreen.x << "," << seatOnScreen.y;
  PushMouse(demo, SDL_MOUSEMOTION, seatOnScreen);
  ASSERT_TRUE(FramesUntil(demo, [&] {
    const auto& pick = demo.Game().Scene().CurrentPick();
    return pick.object == chair && pick.part != VL3D::Game::kNoPart;
  }));
  Vector3 stoodAt;
  demo.OnGameThread([&](platform::gfx::IDevice*) { stoodAt = player->Position(); });
  Click(demo, seatOnScreen);
  ASSERT_TRUE(FramesUntil(demo, [&] { return player->Seated(); }));
  for (int i = 0; i < 60; ++i) demo.OnGameThread([](platform::gfx::IDevice*) {});
  // Seated: the avatar's hips are on the seat, its model just above the
  // floor (by a thigh's half thickness, 7).
  Vector3 seated, chairAt;
  demo.OnGameThread([&](platform::gfx::IDevice*) {
    seated = player->Position();
    chairAt = chair->Position();
  });
  EXPECT_NEAR(seated.y, kFloorTop + 7.0f, 2.0f);
  EXPECT_LT(std::hypot(seated.x - chairAt.x, seated.z - chairAt.z), 30.0f);
  EXPECT_LT(BlackShare(ReadFrame(demo, "home-sit-seated.png")), 0.5);

  // Click the floor a little way off where the avatar stood before it sat:
  // it stands up there and runs to the point. In the demo's window that
  // point lies under the whisper panel, which takes clicks for itself, so
  // the side panels are put away first.
  ASSERT_EQ(demo.Lua("RVMain_ChatFrame:SetVisible(false); RVMain_FriendFrame:SetVisible(false); "
                     "return RVMain_ChatFrame:GetVisible()"),
            "false");
  const Vector3 target = stoodAt + Vector3{40.0f, 0.0f, 60.0f};
  SDL_Point floorOnScreen{};
  demo.OnGameThread([&](platform::gfx::IDevice*) { floorOnScreen = OnScreen(demo, target); });
  ASSERT_TRUE(Inside(demo, floorOnScreen)) << floorOnScreen.x << "," << floorOnScreen.y;
  PushMouse(demo, SDL_MOUSEMOTION, floorOnScreen);
  for (int i = 0; i < 3; ++i) demo.OnGameThread([](platform::gfx::IDevice*) {});
  Click(demo, floorOnScreen);
  ASSERT_TRUE(FramesUntil(demo, [&] { return !player->Seated() && player->Movement() != 0; }));
  Vector3 lowest{0.0f, kFloorTop, 0.0f};
  ASSERT_TRUE(FramesUntil(demo, [&] {
    if (player->Position().y < lowest.y) lowest = player->Position();
    return player->Movement() == 0 && player->LastCharacterState() == 0;
  }));
  for (int i = 0; i < 30; ++i)
    demo.OnGameThread([&](platform::gfx::IDevice*) {
      if (player->Position().y < lowest.y) lowest = player->Position();
    });
  Vector3 stood;
  demo.OnGameThread([&](platform::gfx::IDevice*) { stood = player->Position(); });
  EXPECT_NEAR(stood.y, kFloorTop, 2.0f);
  EXPECT_GT(lowest.y, kFloorTop - 10.0f);  // it never sank on the way
  EXPECT_LT(std::hypot(stood.x - target.x, stood.z - target.z), 30.0f);
  EXPECT_LT(BlackShare(ReadFrame(demo, "home-sit-stood-up.png")), 0.5);
}

// A quick hand: the mouse lands on the seat and clicks before the client has
// drawn a frame in between, so the pick under it is not yet decided. The
// click waits for it and sits down; it never takes the stale pick as empty
// floor and sends the avatar through the walls to where the ray meets the
// floor far behind the chair.
TEST_F(HomeUiEndToEnd, AClickAsTheMouseArrivesOnTheChairSitsDown) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  CRVPlayer* player = nullptr;
  CRVHomeObject* chair = nullptr;
  Vector3 seat;
  ASSERT_TRUE(AtHomeWithTheChair(demo, player, chair, seat));
  Vector3 start;
  SDL_Point seatOnScreen{};
  const VL3D::CVLModel* picked = chair;
  demo.OnGameThread([&](platform::gfx::IDevice*) {
    start = player->Position();
    seatOnScreen = OnScreen(demo, seat);
    picked = demo.Game().Scene().CurrentPick().object;
  });
  ASSERT_TRUE(Inside(demo, seatOnScreen)) << seatOnScreen.x << "," << seatOnScreen.y;
  ASSERT_EQ(picked, nullptr);  // nothing is picked before the hand moves
  PushMouse(demo, SDL_MOUSEMOTION, seatOnScreen);
  Click(demo, seatOnScreen);
  float farthest = 0.0f;
  ASSERT_TRUE(FramesUntil(
      demo,
      [&] {
        const Vector3 at = player->Position();
        farthest = std::max(farthest, std::hypot(at.x - start.x, at.z - start.z));
        return player->Seated();
      },
      300))
      << "walked " << farthest << " instead of sitting";
  Vector3 seated, chairAt;
  demo.OnGameThread([&](platform::gfx::IDevice*) {
    seated = player->Position();
    chairAt = chair->Position();
  });
  EXPECT_LT(std::hypot(seated.x - chairAt.x, seated.z - chairAt.z), 30.0f);
  EXPECT_LT(farthest, std::hypot(chairAt.x - start.x, chairAt.z - start.z) + 30.0f);
}
