// Two people meeting in one home, each in a whole client against the
// stand-ins: a visitor who enters after the owner sat down sees him seated
// and cannot sit in his seat; seated side by side, each avatar carries its
// name over its head; Return in the home bar says the line. (What a save
// does to a visitor is in the teleporter's tests.)
// The visitor has a window on SDL's offscreen driver (one per process: SDL
// has one event queue); the owner is headless and acts through its scripts
// and home controller. The frames are written next to the build as
// home-meeting-*.png.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "client/scene/rv_scene.h"
#include "client/scene/scene_mouse.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_home.h"
#include "tests/client/e2e/e2e_input.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/sdl_user.h"

namespace {

namespace gfx = platform::gfx;
namespace Home = VL3D::Game::Home;
using e2e::Client;
using e2e::kDemo;
using e2e::kGuest;
using namespace e2e::input;
using namespace e2e::home;
using VL3D::Vector3;
using VL3D::Game::CRVPlayer;
using VL3D::Game::FurnitureClick;
using VL3D::Game::FurnitureInfo;

using HomeMeetingEndToEnd = e2e::StandInsFixture;

// The demo home's chair (value 2) and sofa (value 3), each the piece of
// that index, as the scene's furniture click reports their seats.
const FurnitureInfo kChair{2, 2, 180001, "chair"};
const FurnitureInfo kSofa{3, 3, 180002, "sofa"};
const FurnitureClick kChairSeat{3, &kChair, "attach_haunch"};
const FurnitureClick kSofaLeft{3, &kSofa, "attach_haunch"};
const FurnitureClick kSofaRight{3, &kSofa, "attach_haunch_1"};

// "1001 已经坐在那里了。" in GBK, as the status line says it.
const char* const kSeatTaken = "1001 \xd2\xd1\xbe\xad\xd7\xf8\xd4\xda\xc4\xc7\xc0\xef\xc1\xcb\xa1\xa3";

void Sit(Client& client, const FurnitureClick& seat) {
  client.OnGameThread([&](gfx::IDevice*) { client.Game().HomeController().OnClickFurniture(&seat); });
}

// Pixels of a label's rectangle in the frame: most of it the dark backing,
// and some of it the white letters of the text.
struct LabelSeen {
  int dark = 0, bright = 0, all = 0;
  bool Reads() const { return all > 0 && dark * 2 > all && bright >= 15; }
};

LabelSeen LookAtLabel(const gfx::Image& image, const VL3D::Game::PlayerLabel& label) {
  LabelSeen seen;
  const int left = static_cast<int>(std::lround(label.left)), top = static_cast<int>(std::lround(label.top));
  for (int y = std::max(top, 0); y < top + label.height && y < int(image.height); ++y) {
    for (int x = std::max(left, 0); x < left + label.width && x < int(image.width); ++x) {
      const uint32_t shade = Shade(image.At(uint32_t(x), uint32_t(y)));
      ++seen.all;
      seen.dark += shade < 240;
      seen.bright += shade > 600;
    }
  }
  return seen;
}

// A point of the picture below the title bar, right of the presence box's
// frame, whose ray meets no floor a click walks to (game thread).
SDL_Point SkyPoint(Client& client) {
  int width = 0, height = 0;
  SDL_GetWindowSize(client.Window(), &width, &height);
  for (int y = 60; y < height / 2; y += 4) {
    Vector3 origin, direction, point;
    client.Game().Scene().Camera().GetPickRay(width * 3 / 4, y, width, height, &origin, &direction);
    if (!VL3D::Game::RayMeetsLevel(origin, direction, 0.0f, point) ||
        VL3D::Vec3Length(point) > 2 * VL3D::Game::kFloorRadius)
      return {width * 3 / 4, y};
  }
  return {-1, -1};
}

}  // namespace

// Demo sits on the chair; then guest comes in. Guest's client has demo's
// avatar on the chair, seated, drawn there; a click on that seat sends
// nothing and the status line says who sits there.
TEST_F(HomeMeetingEndToEnd, AVisitorWhoEntersAfterTheOwnerSatSeesHimSeatedAndLeavesHisSeatAlone) {
  Client demo(root_, "demo", "secret", false);
  Client guest(root_, "guest", "secret2", true);
  std::string last;
  ASSERT_TRUE(OwnerAtHomeAndFriendInTheMainUi(demo, guest, last)) << last;
  const auto sitRequests = [&] { return server_.server.Received(Home::kSitOrLie).size(); };
  Sit(demo, kChairSeat);
  ASSERT_TRUE(FramesUntil(guest, [&] { return sitRequests() == 1; }));

  ASSERT_TRUE(GuestVisits(guest));
  CRVPlayer* owner = nullptr;
  Vector3 chair;
  const bool seated = FramesUntil(guest, [&] {
    owner = AvatarIn(guest, kDemo);
    const VL3D::Game::CRVHomeObject* piece = guest.Game().Scene().FindHomeObjectByValue(kChair.value);
    if (owner == nullptr || piece == nullptr || !piece->IsReady()) return false;
    chair = piece->Position();
    return owner->Seated() && owner->SeatObject() == kChair.value && Apart(owner->Position(), chair) < 30.0f;
  });
  ASSERT_TRUE(seated) << "demo at " << owner->Position().x << ", " << owner->Position().z << ", the chair at "
                      << chair.x << ", " << chair.z;
  gfx::Image image;
  SDL_Point shirt{};
  const bool drawn = ShirtSeen(guest, *owner, image, shirt);
  gfx::WritePngFile(image, orv_test::ShotPath("home-meeting-owner-seated.png"));
  EXPECT_TRUE(drawn) << "demo's shirt at " << shirt.x << "," << shirt.y;

  Sit(guest, kChairSeat);
  ASSERT_TRUE(guest.LuaUntil("return RVMain.status", kSeatTaken, &last)) << last;
  // The word goes with the guest's next action, a walk.
  guest.OnGameThread([&](gfx::IDevice*) {
    guest.Game().HomeController().MoveToPoint({0.0f, 0.0f, -100.0f});
  });
  ASSERT_TRUE(guest.LuaUntil("return RVMain.status", "", &last)) << last;
  // A line said after the click reaches the server after anything the
  // click would have sent.
  ASSERT_EQ(guest.Lua("return RVHome.Say('taken?')"), "ok");
  ASSERT_TRUE(FramesUntil(guest, [&] { return server_.server.Received(Home::kHomeChat).size() == 1; }));
  EXPECT_EQ(sitRequests(), 1u);
  guest.OnGameThread([&](gfx::IDevice*) { EXPECT_FALSE(AvatarIn(guest, kGuest)->Seated()); });

  // Said again, then a click on the sky, which walks nowhere, ends it too.
  Sit(guest, kChairSeat);
  ASSERT_TRUE(guest.LuaUntil("return RVMain.status", kSeatTaken, &last)) << last;
  SDL_Point sky{-1, -1};
  guest.OnGameThread([&](gfx::IDevice*) { sky = SkyPoint(guest); });
  ASSERT_GE(sky.y, 0) << "no sky in the picture";
  PushMouse(guest, SDL_MOUSEMOTION, sky);
  Click(guest, sky);
  ASSERT_TRUE(guest.LuaUntil("return RVMain.status", "", &last)) << last;
}

// Demo and guest sit side by side on the sofa: in guest's window each
// avatar has its name over its head, on the label's dark backing. Guest
// then types a line in the home bar and presses Return: demo gets it.
TEST_F(HomeMeetingEndToEnd, SeatedSideBySideEachShowsItsNameAndReturnSaysTheLine) {
  Client demo(root_, "demo", "secret", false);
  Client guest(root_, "guest", "secret2", true);
  std::string last;
  ASSERT_TRUE(OwnerAtHomeAndFriendInTheMainUi(demo, guest, last)) << last;
  ASSERT_TRUE(GuestVisits(guest));
  Sit(demo, kSofaLeft);
  Sit(guest, kSofaRight);
  CRVPlayer *owner = nullptr, *me = nullptr;
  ASSERT_TRUE(FramesUntil(guest, [&] {
    owner = AvatarIn(guest, kDemo);
    me = AvatarIn(guest, kGuest);
    return owner != nullptr && me != nullptr && owner->Seated() && me->Seated();
  }));
  // Looking at the sofa from the room, close enough that the two labels
  // stand apart.
  PlaceCamera(guest, {0.0f, 0.0f, 1.0f}, {-30.0f, 80.0f, -200.0f});
  RunFrames(guest, 10);
  const gfx::Image image = ReadFrame(guest, "home-meeting-side-by-side.png");
  const struct {
    CRVPlayer* avatar;
    const char* name;
  } named[] = {{owner, "1001"}, {me, "guest"}};
  for (const auto& n : named) {
    SCOPED_TRACE(n.name);
    VL3D::Game::PlayerLabel label;
    guest.OnGameThread([&](gfx::IDevice*) { label = n.avatar->Label(); });
    ASSERT_TRUE(label.Visible());
    EXPECT_NE(label.markup.find(std::string("<b>") + n.name + "</b>"), std::string::npos) << label.markup;
    const LabelSeen seen = LookAtLabel(image, label);
    EXPECT_TRUE(seen.Reads()) << "at " << label.left << "," << label.top << ": " << seen.dark << " dark, "
                              << seen.bright << " bright of " << seen.all;
  }

  SDL_StartTextInput();  // SDL's offscreen driver leaves it off; a desktop session starts it
  ClickControl(guest, "RVHome_ChatText");
  ASSERT_TRUE(guest.LuaUntil("return tostring(RVHome_ChatText:IsFocus())", "true", &last)) << last;
  RunFrames(guest, 3);
  orv::test::SdlUser hands(orv::test::SdlUser::Queue(), SDL_GetWindowID(guest.Window()));
  hands.Type("hello from the sofa");
  ASSERT_TRUE(guest.LuaUntil("return RVHome_ChatText:GetText()", "hello from the sofa", &last)) << last;
  hands.Key(SDL_SCANCODE_RETURN, true);
  hands.Key(SDL_SCANCODE_RETURN, false);
  ASSERT_TRUE(guest.LuaUntil("return RVHome_ChatText:GetText()", "", &last)) << last;  // said
  ASSERT_TRUE(demo.LuaUntil("return (RVMain.lines[#RVMain.lines] or ''):find('hello from the sofa') ~= nil",
                            "true", &last))
      << last;
  RunFrames(guest, 10);
  ReadFrame(guest, "home-meeting-said.png");
}
