// The demo home's teleporter with two people, each in a whole client
// against the stand-ins: it lies flat on the floor in front of the room, so
// a click on the sofa seen beyond it sits on the sofa; after the owner saves,
// everyone stands on it, and a visitor who runs off with W stays in the
// middle of its own picture at one size. The visitor has a window on SDL's
// offscreen driver (one per process: SDL has one event queue); the owner is
// headless and acts through its scripts. The frames are written next to the
// build as home-teleporter-*.png.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "client/scene/rv_scene.h"
#include "engine/core/texts.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_home.h"
#include "tests/client/e2e/e2e_input.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/sdl_user.h"

namespace {

namespace gfx = platform::gfx;
using e2e::Client;
using e2e::kDemo;
using e2e::kGuest;
using namespace e2e::input;
using namespace e2e::home;
using VL3D::Vector3;
using VL3D::Game::CRVHomeObject;
using VL3D::Game::CRVPlayer;

using HomeTeleporterEndToEnd = e2e::StandInsFixture;

// A piece of the client's home by its goods name; null while there is none.
// Game thread.
const CRVHomeObject* Piece(Client& client, const std::string& name) {
  for (const auto& piece : client.Game().Scene().HomeObjects())
    if (piece->Property() == name) return piece.get();
  return nullptr;
}

// Guest visits demo's home and looks in: the sofa and the teleporter are
// built, and the camera has settled behind the guest.
testing::AssertionResult GuestVisitsAndLooksIn(Client& guest) {
  if (testing::AssertionResult visited = GuestVisits(guest); !visited) return visited;
  const bool built = FramesUntil(guest, [&] {
    const CRVHomeObject* sofa = Piece(guest, "sofa");
    const CRVHomeObject* teleporter = Piece(guest, VL3D::Texts::kTeleporter);
    return sofa != nullptr && sofa->IsReady() && teleporter != nullptr && teleporter->IsReady();
  });
  if (!built) return testing::AssertionFailure() << "no sofa or teleporter";
  RunFrames(guest, 30);
  return testing::AssertionSuccess();
}

// The avatar's height on the screen, from its feet to the top of its head,
// and where its middle shows. Game thread.
struct OnTheScreen {
  SDL_Point middle{};
  int height = 0;
};
OnTheScreen Seen(Client& client, const CRVPlayer& avatar) {
  const SDL_Point feet = OnScreen(client, avatar.Position());
  const SDL_Point head = OnScreen(client, avatar.Position() + Vector3{0, 180, 0});
  return {OnScreen(client, avatar.Position() + Vector3{0, 100, 0}), feet.y - head.y};
}

}  // namespace

// Guest enters and, from where it stands, points at the right half of the
// sofa, which lies beyond the teleporter as the camera looks: every frame
// the sofa is under the mouse with a seat shown, never the teleporter, and a
// click sits the guest down there, in both clients.
TEST_F(HomeTeleporterEndToEnd, AClickOnTheSofaBeyondTheTeleporterSitsThere) {
  Client demo(root_, "demo", "secret", false);
  Client guest(root_, "guest", "secret2", true);
  std::string last;
  ASSERT_TRUE(OwnerAtHomeAndFriendInTheMainUi(demo, guest, last)) << last;
  ASSERT_TRUE(GuestVisitsAndLooksIn(guest));
  ReadFrame(guest, "home-teleporter-entering.png");

  const CRVHomeObject* sofa = nullptr;
  SDL_Point cushion{};
  guest.OnGameThread([&](gfx::IDevice*) {
    sofa = Piece(guest, "sofa");
    cushion = OnScreen(guest, VL3D::Vec3TransformCoord({40.0f, 42.0f, -10.0f}, sofa->World()));
  });
  ASSERT_TRUE(Inside(guest, cushion)) << cushion.x << "," << cushion.y;
  PushMouse(guest, SDL_MOUSEMOTION, cushion);
  const auto pick = [&] { return guest.Game().Scene().CurrentPick(); };
  ASSERT_TRUE(FramesUntil(guest, [&] { return pick().object != nullptr; }));
  // The sparks and the ring move: looked at over a couple of seconds.
  int other = 0;
  for (int frame = 0; frame < 120; ++frame) {
    guest.OnGameThread(
        [&](gfx::IDevice*) { other += pick().object != sofa || pick().part == VL3D::Game::kNoPart; });
  }
  EXPECT_EQ(other, 0) << "frames in which the mouse over the sofa picked something else";

  Click(guest, cushion);
  const uint32_t sofaValue = sofa->Value();
  EXPECT_TRUE(FramesUntil(guest, [&] {
    const CRVPlayer* me = AvatarIn(guest, kGuest);
    return me->Seated() && me->SeatObject() == sofaValue;
  })) << "the guest did not sit on the sofa";
  EXPECT_TRUE(FramesUntil(demo, [&] {
    const CRVPlayer* guestThere = AvatarIn(demo, kGuest);
    return guestThere != nullptr && guestThere->Seated() && guestThere->SeatObject() == sofaValue;
  })) << "the owner does not see the guest on the sofa";
  RunFrames(guest, 30);
  ReadFrame(guest, "home-teleporter-seated.png");
}

// Guest visits; demo rearranges and saves: everyone stands on the
// teleporter. Guest then runs (W held): its camera comes along, the avatar
// stays in the middle of the picture, neither shrinking away nor growing.
TEST_F(HomeTeleporterEndToEnd, AfterASaveTheVisitorRunsOffTheTeleporterInTheMiddleOfItsView) {
  Client demo(root_, "demo", "secret", false);
  Client guest(root_, "guest", "secret2", true);
  std::string last;
  ASSERT_TRUE(OwnerAtHomeAndFriendInTheMainUi(demo, guest, last)) << last;
  ASSERT_TRUE(GuestVisitsAndLooksIn(guest));

  ASSERT_TRUE(OwnerSaves(demo, guest));
  CRVPlayer* me = nullptr;
  ASSERT_TRUE(FramesUntil(guest, [&] {
    me = AvatarIn(guest, kGuest);
    const CRVPlayer* owner = AvatarIn(guest, kDemo);
    const CRVHomeObject* teleporter = Piece(guest, VL3D::Texts::kTeleporter);
    return guest.Game().Scene().SceneReady() && Settled(me) && Settled(owner) && teleporter != nullptr &&
           Apart(me->Position(), teleporter->Position()) < 2.0f &&
           Apart(owner->Position(), teleporter->Position()) < 2.0f;
  })) << "the two do not stand on the teleporter";
  RunFrames(guest, 30);  // the camera's spring settles
  ReadFrame(guest, "home-teleporter-after-save.png");

  int width = 0, height = 0;
  SDL_GetWindowSize(guest.Window(), &width, &height);
  Vector3 from;
  OnTheScreen atRest;
  guest.OnGameThread([&](gfx::IDevice*) {
    from = me->Position();
    atRest = Seen(guest, *me);
  });
  ASSERT_GT(atRest.height, 40) << "the guest is hardly seen";

  orv::test::SdlUser hands(orv::test::SdlUser::Queue(), SDL_GetWindowID(guest.Window()));
  hands.Key(SDL_SCANCODE_W, true);
  int smallest = atRest.height, largest = atRest.height, farthestOff = 0;
  const bool ran = FramesUntil(
      guest,
      [&] {
        const OnTheScreen now = Seen(guest, *me);
        smallest = std::min(smallest, now.height);
        largest = std::max(largest, now.height);
        farthestOff = std::max(farthestOff, std::abs(now.middle.x - width / 2));
        return Apart(me->Position(), from) > 150.0f;
      },
      900);
  hands.Key(SDL_SCANCODE_W, false);
  ASSERT_TRUE(ran);
  EXPECT_LT(farthestOff, width / 6) << "the avatar left the middle of the picture";
  EXPECT_GT(smallest, atRest.height * 4 / 5) << "the avatar shrank away from " << atRest.height;
  EXPECT_LT(largest, atRest.height * 5 / 4) << "the avatar grew from " << atRest.height;

  ASSERT_TRUE(FramesUntil(guest, [&] { return Settled(me); }));
  RunFrames(guest, 30);  // the camera's spring settles
  // The owner stayed on the teleporter, in line between the camera and the
  // guest who ran straight ahead, and looks the same: the guest's place in
  // the picture is worked out from its position, not read from colours.
  guest.OnGameThread([&](gfx::IDevice*) {
    EXPECT_EQ(guest.Game().Scene().Camera().followed, me) << "the camera follows nobody";
    const VL3D::PtrArray& drawn = guest.Game().Scene().VisibleAvatars();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), static_cast<void*>(me)), drawn.end()) << "not drawn";
    const OnTheScreen now = Seen(guest, *me);
    EXPECT_LT(std::abs(now.middle.x - width / 2), width / 6)
        << "the avatar is off the middle: " << now.middle.x;
    EXPECT_NEAR(now.height, atRest.height, atRest.height / 5) << "the avatar changed its size";
  });
  ReadFrame(guest, "home-teleporter-ran-off.png");
}
