// Coming home and visiting a friend, as people do it with whole clients
// against the stand-ins: "回到我的家" in the own home brings the avatar back
// to where the home starts; edit mode keeps the avatar and the screen's page
// in the picture; a friend visits through the friends panel and the two see
// each other walk, sit and chat; a visitor who left the home's picture does
// not get it back when the owner saves. The clients that take clicks have a
// window on SDL's offscreen driver (one per process: SDL has one event
// queue); the other is headless and acts through its scripts and home
// controller.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "client/im/im_messages.h"
#include "client/scene/rv_scene.h"
#include "engine/math/matrix.h"
#include "engine/resource/texture/texture.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_home.h"
#include "tests/client/e2e/e2e_input.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/sdl_user.h"

namespace gfx = platform::gfx;
using e2e::Client;
using e2e::kDemo;
using e2e::kGuest;
using namespace e2e::input;
using namespace e2e::home;
using VL3D::Vector3;
using VL3D::Game::CRVPlayer;

namespace {

const char* const kAlbum = "\xcf\xe0\xb2\xe1";
// "我的家" and "1001 的家" in GBK, as the home bar's label shows them.
const char* const kMyHome = "\xce\xd2\xb5\xc4\xbc\xd2";
const char* const kDemosHome = "1001 \xb5\xc4\xbc\xd2";

using HomeVisitEndToEnd = e2e::StandInsFixture;

// The screen's page needs the web engine, and the web engine an X server.
using HomeVisitWithPagesEndToEnd = e2e::StandInsWithPagesFixture;

// The enter-home requests the stand-in has had.
size_t Entries(const orv::test::CommunityStandIn& server) {
  return server.server.Received(VL3D::Game::Im::kEnterHome).size();
}

// The welcome page's orange near the screen's top left corner.
bool PageShows(const gfx::Image& image, SDL_Point corner) {
  const double red = Mean(image, corner, 2, kRed), green = Mean(image, corner, 2, kGreen),
               blue = Mean(image, corner, 2, kBlue);
  return red > 180 && green > 80 && green < 200 && blue < 120;
}

// The album piece (the wall's screen) among the pieces drawn now: the edit
// copies in edit mode. Game thread.
const VL3D::Game::CRVHomeObject* ScreenPiece(Client& client) {
  VL3D::Game::CRVSceneManager& scene = client.Game().Scene();
  for (const auto& piece : scene.EditMode() ? scene.EditObjects() : scene.HomeObjects())
    if (piece->Property() == kAlbum) return piece.get();
  return nullptr;
}

}  // namespace

// Far out from where it came in, the avatar is brought back by the home
// button: entering one's own home again places it at the start point, as
// the first entry did, facing the same way, with the camera on it.
TEST_F(HomeVisitEndToEnd, ReEnteringTheOwnHomePutsTheAvatarAtTheStartPoint) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(EnterOwnHome(demo));
  CRVPlayer* me = nullptr;
  ASSERT_TRUE(FramesUntil(demo, [&] { return Settled(me = AvatarIn(demo, kDemo)); }));
  Vector3 start, facing;
  demo.OnGameThread([&](gfx::IDevice*) { start = me->Position(), facing = me->Facing(); });

  // Walk back (S held) a good way.
  orv::test::SdlUser hands(orv::test::SdlUser::Queue(), SDL_GetWindowID(demo.Window()));
  hands.Key(SDL_SCANCODE_S, true);
  const bool walked = FramesUntil(
      demo, [&] { return Apart(me->Position(), start) > 120.0f; }, 900);
  hands.Key(SDL_SCANCODE_S, false);
  ASSERT_TRUE(walked);
  ASSERT_TRUE(FramesUntil(demo, [&] { return Settled(me); }));

  ClickControl(demo, "RVMain_VisitHome");
  ASSERT_TRUE(FramesUntil(demo, [&] { return Entries(server_) == 2; }));
  Vector3 at;
  ASSERT_TRUE(FramesUntil(demo,
                          [&] {
                            at = me->Position();
                            return Apart(at, start) < 10.0f && Settled(me);
                          }))
      << "the avatar stayed at " << at.x << ", " << at.z << ", " << Apart(at, start) << " from the start";
  SDL_Point head{};
  demo.OnGameThread([&](gfx::IDevice*) {
    EXPECT_NEAR(me->Facing().x, facing.x, 0.01f);
    EXPECT_NEAR(me->Facing().z, facing.z, 0.01f);
    head = OnScreen(demo, me->Position() + Vector3{0, 150, 0});
  });
  EXPECT_TRUE(Inside(demo, head)) << head.x << "," << head.y;
  EXPECT_EQ(demo.Lua("return IsRenderingHome() and RVHome.inHome and not RVHome.away"), "true");
  ReadFrame(demo, "home-visit-back-at-start.png");
}

// "布置" turns edit mode on: the pieces are edited copies, and still the
// avatar stands in the picture and the wall's screen shows its page.
TEST_F(HomeVisitWithPagesEndToEnd, EditModeKeepsTheAvatarAndTheScreensPageDrawn) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(EnterOwnHome(demo));
  Vector3 screen;
  SDL_Point corner{}, shirt{};
  gfx::Image image;
  // The screen's corner and the shirt as they show in this frame.
  const auto look = [&] {
    gfx::IDevice* device = demo.Game().Graphic().Device();
    const CRVPlayer* me = AvatarIn(demo, kDemo);
    const VL3D::Game::CRVHomeObject* piece = ScreenPiece(demo);
    if (device == nullptr || me == nullptr || piece == nullptr || !Settled(me)) return false;
    corner = OnScreen(demo, piece->Position() + Vector3{-56, 186, -1});
    shirt = ShirtOnScreen(demo, *me);
    return device->ReadBackBuffer(image) == S_OK;
  };
  ASSERT_TRUE(
      FramesUntil(demo, [&] { return look() && PageShows(image, corner) && ShirtShows(image, shirt); }))
      << "before editing: page " << PageShows(image, corner) << ", shirt " << ShirtShows(image, shirt);

  ClickControl(demo, "RVHome_Edit");
  ASSERT_TRUE(demo.LuaUntil("return IsEditHomeMode()", "true"));
  // The edit's copies take a few frames to load; then the screen's copy
  // shows the page the screen showed, and the avatar is still there.
  const bool shown = FramesUntil(demo, [&] {
    const VL3D::Game::CRVHomeObject* piece = ScreenPiece(demo);
    return demo.Game().Scene().EditMode() && piece != nullptr && piece->IsReady() && look() &&
           PageShows(image, corner) && ShirtShows(image, shirt);
  });
  gfx::WritePngFile(image, orv_test::ShotPath("home-visit-edit-mode.png"));
  EXPECT_TRUE(shown) << "in edit mode: page " << PageShows(image, corner) << " ("
                     << Mean(image, corner, 2, kRed) << ", " << Mean(image, corner, 2, kGreen) << ", "
                     << Mean(image, corner, 2, kBlue) << "), shirt " << ShirtShows(image, shirt);
  demo.OnGameThread([&](gfx::IDevice*) {
    EXPECT_EQ(demo.Game().Scene().VisibleAvatars().count, 1) << "the avatar is drawn";
  });
}

// "guest" picks "demo" in the friends panel and clicks "去好友家": the
// stand-in gets the entry for demo's home, both clients have both users in
// it, the bar and the title say whose home it is, and each sees what the
// other does: demo walks and sits down, guest walks, both chat.
TEST_F(HomeVisitEndToEnd, AFriendVisitsFromTheFriendsPanelAndBothSeeEachOther) {
  Client demo(root_, "demo", "secret", false);
  Client guest(root_, "guest", "secret2", true);
  std::string last;
  ASSERT_TRUE(OwnerAtHomeAndFriendInTheMainUi(demo, guest, last)) << last;
  // Visiting with nobody picked says what to do first.
  ClickControl(guest, "RVMain_VisitFriend");
  ASSERT_TRUE(guest.LuaUntil("return RVMain.status ~= ''", "true", &last)) << last;
  EXPECT_EQ(Entries(server_), 1u);

  // The friend's row, then the button.
  const std::string row = guest.Lua(
      "return string.format('%d %d', RVMain_Friends:GetAbsLeft() + 60, RVMain_Friends:GetAbsTop() + 14)");
  SDL_Point onRow{};
  ASSERT_EQ(std::sscanf(row.c_str(), "%d %d", &onRow.x, &onRow.y), 2) << row;
  PushMouse(guest, SDL_MOUSEMOTION, onRow);
  Click(guest, onRow);
  ASSERT_TRUE(guest.LuaUntil("return RVMain.SelectedFriend()", "1001", &last)) << last;
  ClickControl(guest, "RVMain_VisitFriend");
  ASSERT_TRUE(FramesUntil(guest, [&] { return Entries(server_) == 2; }));
  for (const community_server::Bytes& packet : server_.server.Received(VL3D::Game::Im::kEnterHome)) {
    ASSERT_GE(packet.size(), 12u);
    EXPECT_EQ(packet[8] | packet[9] << 8 | packet[10] << 16 | packet[11] << 24, int(kDemo));
  }
  ASSERT_TRUE(guest.LuaUntil("return GetCurHomeID() == 1001 and IsUserInHome(1001)", "true", &last)) << last;
  ASSERT_TRUE(demo.LuaUntil("return IsUserInHome(1002)", "true", &last)) << last;
  EXPECT_EQ(guest.Lua("return RVHome_Owner:GetText()"), kDemosHome);
  EXPECT_EQ(guest.Lua("return RVMain_TitleBar:GetText()"), kDemosHome);
  EXPECT_EQ(guest.Lua("return RVHome_Owner:GetVisible() and IsRenderingHome()"), "true");
  EXPECT_EQ(guest.Lua("return RVHome_Edit:GetEnable()"), "false");  // not the guest's to arrange
  EXPECT_EQ(demo.Lua("return RVHome_Owner:GetText()"), kMyHome);

  // Demo walks over to a point of the floor. A headless client draws
  // nothing, so its own avatar never stands ready to move: it says its walk
  // as its controller does, a start where it stands and the stop where it
  // arrived. Guest sees demo's avatar run off and stop there.
  const VL3D::Game::Float3 from{0.0f, kFloorTop, 0.0f}, to{-60.0f, kFloorTop, 130.0f},
      toward{-1.0f, 0.0f, 0.0f};
  constexpr uint32_t kRun = 11;
  demo.OnGameThread([&](gfx::IDevice*) {
    ASSERT_TRUE(demo.Game().HomeController().SendMovement(kRun, true, from, toward));
  });
  CRVPlayer* demoSeen = nullptr;
  ASSERT_TRUE(FramesUntil(guest, [&] {
    demoSeen = AvatarIn(guest, kDemo);
    return demoSeen != nullptr && demoSeen->Movement() != 0;
  }));
  demo.OnGameThread([&](gfx::IDevice*) {
    ASSERT_TRUE(demo.Game().HomeController().SendMovement(kRun, false, to, toward));
  });
  const Vector3 there{to.x, to.y, to.z};
  ASSERT_TRUE(
      FramesUntil(guest, [&] { return Settled(demoSeen) && Apart(demoSeen->Position(), there) < 5.0f; }));
  gfx::Image image;
  SDL_Point shirt{};
  const bool seen = ShirtSeen(guest, *demoSeen, image, shirt);
  gfx::WritePngFile(image, orv_test::ShotPath("home-visit-owner-seen.png"));
  EXPECT_TRUE(seen) << "demo's shirt at " << shirt.x << "," << shirt.y;

  // Guest walks to a floor point clicked in its window; demo sees it go.
  CRVPlayer* guestSeen = nullptr;
  Vector3 guestFrom;
  demo.OnGameThread([&](gfx::IDevice*) {
    guestSeen = AvatarIn(demo, kGuest);
    ASSERT_NE(guestSeen, nullptr);
    guestFrom = guestSeen->Position();
  });
  ASSERT_NE(guestSeen, nullptr);
  // The side panels lie over much of the floor: put away, as a person may
  // move them aside.
  guest.Lua("RVMain_ChatFrame:SetVisible(false); RVMain_FriendFrame:SetVisible(false)");
  SDL_Point floor{};
  guest.OnGameThread([&](gfx::IDevice*) { floor = OnScreen(guest, {50.0f, kFloorTop, -50.0f}); });
  ASSERT_TRUE(Inside(guest, floor)) << floor.x << "," << floor.y;
  PushMouse(guest, SDL_MOUSEMOTION, floor);
  RunFrames(guest, 3);
  Click(guest, floor);
  CRVPlayer* me = nullptr;
  Vector3 arrived;
  ASSERT_TRUE(FramesUntil(guest, [&] {
    me = AvatarIn(guest, kGuest);
    arrived = me->Position();
    return Settled(me) && Apart(arrived, guestFrom) > 40.0f;
  }));
  ASSERT_TRUE(FramesUntil(demo, [&] { return Apart(guestSeen->Position(), arrived) < 5.0f; }));

  // Demo sits on the chair (value 2, the home's second piece); guest sees
  // demo's avatar seated.
  demo.OnGameThread([&](gfx::IDevice*) {
    const VL3D::Game::FurnitureInfo chair{2, 2, 180001, "chair"};
    const VL3D::Game::FurnitureClick click{3, &chair, "attach_haunch"};
    demo.Game().HomeController().OnClickFurniture(&click);
  });
  ASSERT_TRUE(FramesUntil(guest, [&] { return demoSeen->Seated(); }));

  // Chat both ways through the home bar: guest types and clicks "说".
  SDL_StartTextInput();  // SDL's offscreen driver leaves it off; a desktop session starts it
  ClickControl(guest, "RVHome_ChatText");
  ASSERT_TRUE(guest.LuaUntil("return tostring(RVHome_ChatText:IsFocus())", "true", &last)) << last;
  RunFrames(guest, 3);
  orv::test::SdlUser hands(orv::test::SdlUser::Queue(), SDL_GetWindowID(guest.Window()));
  hands.Type("hi demo");
  ASSERT_TRUE(guest.LuaUntil("return RVHome_ChatText:GetText()", "hi demo", &last)) << last;
  ClickControl(guest, "RVHome_Say");
  ASSERT_TRUE(guest.LuaUntil("return RVHome_ChatText:GetText()", "", &last)) << last;  // said
  ASSERT_TRUE(
      demo.LuaUntil("return (RVMain.lines[#RVMain.lines] or ''):find('hi demo') ~= nil", "true", &last))
      << last;
  ASSERT_EQ(demo.Lua(R"(return RVHome.Say("welcome, guest"))"), "ok");
  ASSERT_TRUE(guest.LuaUntil("return (RVMain.lines[#RVMain.lines] or ''):find('welcome, guest') ~= nil",
                             "true", &last))
      << last;
  bool bubble = false;
  ASSERT_TRUE(FramesUntil(guest, [&] {
    VL3D::Game::IHomeAvatar* avatar = guest.Game().HomeController().FindAvatar(kDemo);
    return bubble = avatar != nullptr && avatar->HasVisibleLabel();
  }));
  RunFrames(guest, 10);
  ReadFrame(guest, "home-visit-two-users.png");
}

// Guest visits and chooses "离开": the main UI is back. Demo rearranges and
// saves; guest's client rebuilds the changed home but keeps showing the
// main UI, until guest comes back by the bar's "回到家园".
TEST_F(HomeVisitEndToEnd, AVisitorWhoLeftThePictureDoesNotGetItBackWhenTheOwnerSaves) {
  Client demo(root_, "demo", "secret", false);
  Client guest(root_, "guest", "secret2", true);
  std::string last;
  ASSERT_TRUE(OwnerAtHomeAndFriendInTheMainUi(demo, guest, last)) << last;
  guest.Lua("RVMain_Friends:SetSelectionItem(0); RVHome.VisitFriendClicked()");
  ASSERT_TRUE(guest.LuaUntil("return RVHome.inHome and IsUserInHome(1001)", "true", &last)) << last;
  ASSERT_TRUE(FramesUntil(guest, [&] { return guest.Game().Scene().SceneReady(); }));

  ClickControl(guest, "RVHome_Leave");
  ASSERT_TRUE(guest.LuaUntil("return IsRenderingHome()", "false", &last)) << last;
  // A point of the window between the panels, above the welcome card: the
  // home's sky while it is drawn, the bare background while it is not.
  const SDL_Point open{470, 150};
  const auto background = [&](const char* name) {
    const gfx::Image image = ReadFrame(guest, name);
    return Shade(image.At(uint32_t(open.x), uint32_t(open.y))) < 24;
  };
  EXPECT_TRUE(background("home-visit-left.png"));

  ASSERT_TRUE(OwnerSaves(demo, guest));
  // The changed home is built (and would be drawn now, were it asked for).
  ASSERT_TRUE(FramesUntil(guest, [&] { return guest.Game().Scene().SceneReady(); }));
  RunFrames(guest, 10);
  EXPECT_EQ(guest.Lua("return IsRenderingHome()"), "false");
  EXPECT_EQ(guest.Lua("return RVHome.away and RVHome_Enter:GetVisible() and RVMain_CenterFrame:GetVisible()"),
            "true");
  EXPECT_TRUE(background("home-visit-owner-saved.png")) << "the home came back over the main UI";

  ClickControl(guest, "RVHome_Enter");
  ASSERT_TRUE(guest.LuaUntil("return IsRenderingHome()", "true", &last)) << last;
  RunFrames(guest, 10);
  EXPECT_FALSE(background("home-visit-back-in.png"));
}
