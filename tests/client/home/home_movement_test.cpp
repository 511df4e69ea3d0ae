// The local avatar's movement reported to the home server, the keyboard that
// steers it, and relayed placements of other users that cannot be right.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/client/home/home_test_support.h"

using namespace orv_test;

namespace {

TEST(HomeMovement, MovementPacketBytes) {
  HomeFixture f;
  EXPECT_FALSE(f.home.SendMovement(11, true, {1, 2, 3}, {0, 0, 1}));  // not in a home
  EXPECT_TRUE(f.host.sent.empty());
  f.EnterWithUsers();
  f.scene.gameClock = 2.5f;
  ASSERT_TRUE(f.home.SendMovement(11, true, {1, 2, 3}, {0, 0, 1}));
  ASSERT_TRUE(f.home.SendMovement(13, false, {1, 2, 3}, {1, 0, 0}));
  PacketBuilder start(Home::kMove);
  start.U32(0).F32(2.5f).U32(0x8000000B).F32(1).F32(2).F32(3).F32(0).F32(0).F32(1);
  PacketBuilder stop(Home::kMove);
  stop.U32(0).F32(2.5f).U32(13).F32(1).F32(2).F32(3).F32(1).F32(0).F32(0);
  ASSERT_EQ(f.host.sent.size(), 2u);
  EXPECT_EQ(f.host.sent[0], start.Finish());
  EXPECT_EQ(f.host.sent[0].size(), 40u);
  EXPECT_EQ(f.host.sent[1], stop.Finish());

  f.host.connectionState = 1;  // the logic object refuses: reported, not retried
  EXPECT_FALSE(f.home.SendMovement(10, true, {}, {0, 0, 1}));
  EXPECT_EQ(f.host.sent.size(), 2u);
}

TEST(HomeMovement, KeyboardSteersTheLocalAvatar) {
  HomeFixture f;
  f.EnterWithUsers();
  struct Case {
    uint32_t key;
    bool pressed;
    Log expected;
  };
  const Case cases[] = {
      {17, true, {"local.RunForward", "scene.AlignCamera"}},
      {200, true, {"local.RunForward", "scene.AlignCamera"}},
      {17, false, {"local.StopMoving"}},
      {31, true, {"local.WalkBackward", "scene.AlignCamera"}},
      {208, false, {"local.StopMoving"}},
      {30, true, {"local.StartTurnLeft", "scene.AlignCamera"}},
      {203, false, {"local.StopTurnLeft"}},
      {205, true, {"local.StartTurnRight", "scene.AlignCamera"}},
      {32, false, {"local.StopTurnRight"}},
      {57, true, {"local.Jump"}},
      {57, false, {}},
      {16, true, {}},   // below the keys looked at
      {209, true, {}},  // above them
      {18, true, {}},   // in range, not a steering key
  };
  for (const Case& c : cases) {
    f.scene.log.clear();
    f.home.OnKeyboard(c.key, c.pressed);
    EXPECT_EQ(f.scene.log, c.expected) << c.key << " " << c.pressed;
  }
}

// Through the teleporter: the bag object's goods names the portal (any
// other, or none, the default); the avatar is placed there, stopped, and the
// server hears it stand up there. Outside a home, or in one without a
// teleporter, nothing happens.
TEST(HomeMovement, UseTeleporterPlacesTheAvatarAtThePortalAndReportsAStandUpThere) {
  HomeFixture f;
  EXPECT_FALSE(f.home.UseTeleporter(0));  // not in a home
  f.EnterWithUsers();
  f.Deliver(ObjectList(Home::kObjectList, {3}, 2));
  f.Clear();
  f.scene.startPoint = {130, 0, -140};
  f.scene.startFacing = {0, 0, 1};
  ASSERT_TRUE(f.home.UseTeleporter(3));
  EXPECT_EQ(f.scene.log, (Log{"scene.PortalPoint 1003", "local.ResetPose",
                              "local.ResetToPoint (130,0,-140) (0,0,1)", "scene.FollowWithCamera local"}));
  // A run that starts and stops there: the start stands the avatar up off
  // any seat for the others, as a stand-up does.
  PacketBuilder start(Home::kMove), stop(Home::kMove);
  start.U32(0).F32(f.scene.gameClock).U32(0x8000000B).F32(130).F32(0).F32(-140).F32(0).F32(0).F32(1);
  stop.U32(0).F32(f.scene.gameClock).U32(11).F32(130).F32(0).F32(-140).F32(0).F32(0).F32(1);
  ASSERT_EQ(f.host.sent.size(), 2u);
  EXPECT_EQ(f.host.sent[0], start.Finish());
  EXPECT_EQ(f.host.sent[1], stop.Finish());

  f.Clear();
  ASSERT_TRUE(f.home.UseTeleporter(99));  // not in the bag
  EXPECT_EQ(f.scene.log.front(), "scene.PortalPoint 0");
  f.Clear();
  f.scene.hasPortal = false;
  EXPECT_FALSE(f.home.UseTeleporter(0));
  EXPECT_EQ(f.scene.log, (Log{"scene.PortalPoint 0"}));
  EXPECT_TRUE(f.host.sent.empty());
}

TEST(HomeMovement, AClickedPointShowsTheEffectAndTheLocalAvatarRunsThere) {
  HomeFixture f;
  f.EnterWithUsers();
  f.scene.log.clear();
  f.home.MoveToPoint({10, 8, -20});
  EXPECT_EQ(f.scene.log, (Log{"scene.ShowClickEffect (10,8,-20)", "local.RunTo (10,8,-20)",
                              "scene.StopCameraFollowFacing"}));
  f.scene.log.clear();
  f.home.MoveToPoint({std::nanf(""), 8, 0});
  EXPECT_TRUE(f.scene.log.empty());
}

TEST(HomeMovement, ImplausibleRelayedPlacementsAreIgnored) {
  HomeFixture f;
  f.EnterWithUsers();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    VL3D::Game::Float3 position, facing;
    bool applied;
  };
  const Case cases[] = {
      {{1, 0, 2}, {0, 0, 1}, true},
      {{0, 0, 0}, {0, 0, 1}, true},  // the home's middle is a place like any
                                     // other
      {{nan, 0, 2}, {0, 0, 1}, false},
      {{1, inf, 2}, {0, 0, 1}, false},
      {{1, 0, 2e6f}, {0, 0, 1}, false},
      {{1, 0, 2}, {0, 0, 0}, false},
      {{1, 0, 2}, {0, nan, 1}, false},
  };
  for (const Case& c : cases) {
    auto placed = [&c](PacketBuilder& p) {
      p.F32(c.position.x).F32(c.position.y).F32(c.position.z).F32(c.facing.x).F32(c.facing.y).F32(c.facing.z);
    };
    PacketBuilder move(Home::kUserMovement);
    move.U32(5).F32(0).U32(0x8000000A);
    placed(move);
    PacketBuilder full(Home::kFullMovementState);
    full.U32(6).U32(0);
    placed(full);
    full.Zeros(12).U32(11).U32(0).U32(0).U32(0).U32(0);
    f.scene.log.clear();
    f.Deliver(move.Finish());
    f.Deliver(full.Finish());
    size_t calls = f.scene.log.size();
    EXPECT_EQ(calls, c.applied ? 3u + 6u : 0u) << c.position.x << " " << c.position.y << " " << c.facing.y;
  }

  // A user who left mid-move: what the server still relays for him finds nobody.
  f.Deliver(PacketBuilder(Home::kUserLeaves).U32(5).Finish());
  f.scene.log.clear();
  f.Deliver(PacketBuilder(Home::kUserMovement)
                .U32(5)
                .F32(0)
                .U32(11)
                .F32(1)
                .F32(0)
                .F32(2)
                .F32(0)
                .F32(0)
                .F32(1)
                .Finish());
  EXPECT_TRUE(f.scene.log.empty());
}

}  // namespace
