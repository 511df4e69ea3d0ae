// Users entering and leaving, their decorations, emotions, sitting, home
// messages and relayed movement.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "tests/client/home/home_test_support.h"

using namespace orv_test;

namespace {

// Body of 4+24+12+4+48+4 = 96 bytes, 100 with the packet's head; with the flag set, 40 more bytes
// are needed, so 39 extra gives the 139 that is refused and 40 gives 140.
std::vector<uint8_t> UserEnters(uint32_t userId, uint32_t flag = 0, size_t extra = 0) {
  PacketBuilder p(Home::kUserEnters);
  p.U32(userId).F32(4).F32(5).F32(6).F32(1).F32(0).F32(0).U32(10).U32(14).U32(0);
  p.U32(3);  // role id at 44
  for (uint32_t i = 0; i < 12; ++i) p.U32(i + 1);
  return p.U32(flag).Zeros(extra).Finish();
}

// 4+24+12+4 = 44 body bytes, 48 with the head; with the flag set, 36 more are needed, so 35 extra
// (83) is refused and 36 (84) accepted.
std::vector<uint8_t> OwnAvatar(uint32_t userId, uint32_t flag = 0, size_t extra = 0) {
  return PacketBuilder(Home::kOwnAvatarRecord)
      .U32(userId)
      .F32(7)
      .F32(8)
      .F32(9)
      .F32(0)
      .F32(0)
      .F32(-1)
      .U32(11)
      .U32(0)
      .U32(0)
      .U32(flag)
      .Zeros(extra)
      .Finish();
}

}  // namespace

TEST(HomeUsers, AnotherUserEnters) {
  HomeFixture f;
  f.EnterWithUsers();
  f.Deliver(UserEnters(9));
  ASSERT_NE(f.User(9), nullptr);
  // Each field of the set-up comes from the record: position, role 3 at 44, decoration word 11
  // holding 12, then the three words 10, 14 and 0.
  const auto& s = f.User(9)->setUp;
  EXPECT_EQ(s.position, (VL3D::Game::Float3{4, 5, 6}));
  EXPECT_EQ(s.appearance.roleId, 3u);
  EXPECT_EQ(s.appearance.decoration[11], 12u);
  EXPECT_EQ(s.p1, 10u);
  EXPECT_EQ(s.p2, 14u);
  // A zero sum of unsigned words means p3, p4 and p5 are each 0.
  EXPECT_EQ(s.p3 + s.p4 + s.p5, 0u);
  EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnUserEnterHome d:9"}));
  EXPECT_TRUE(f.host.sent.empty());  // the local avatar stands still
}

TEST(HomeUsers, UserEntersLengthChecks) {
  struct Case {
    std::vector<uint8_t> packet;
    bool added;
  };
  // Dropping one byte leaves 99 of the 100 needed; each case gets its own fixture, so an added
  // user 9 cannot carry into the next.
  const Case cases[] = {
      {UserEnters(9), true},
      {DropLast(UserEnters(9), 1), false},
      {UserEnters(9, 1, 39), false},  // 139 bytes with the extension flag
      {UserEnters(9, 1, 40), true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    HomeFixture f;
    f.EnterWithUsers();
    f.Deliver(cases[i].packet);
    EXPECT_EQ(f.home.IsUserInHome(9), cases[i].added);
    EXPECT_EQ(f.host.events.raised.size(), cases[i].added ? 1u : 0u);
  }
}

TEST(HomeUsers, ANewcomerGetsTheMovingLocalAvatarsFullState) {
  HomeFixture f;
  f.EnterWithUsers();
  // motion is what Motion() hands the controller; these values shape the full state it sends.
  auto& motion = f.Local().motion;
  motion.position = {1, 2, 3};
  motion.facing = {0, 0, 1};
  motion.hasBody = true;
  motion.velocity = {0.5f, 0, 0};
  motion.movementState = 2;
  motion.pendingMovement = 3;
  motion.turnState = 7;
  motion.actionState = 4;
  f.Deliver(UserEnters(9));
  ASSERT_EQ(f.host.sent.size(), 1u);
  PacketBuilder expected(Home::kFullMovementState);
  // Addressed to the newcomer 9, stamped with the scene's default clock 1.5, then position, facing
  // and velocity; the four state fields come out as 11, 3, 14 and 15 for the states set above.
  expected.U32(0).U32(9).F32(1.5f).F32(1).F32(2).F32(3).F32(0).F32(0).F32(1).F32(0.5f).F32(0).F32(0);
  expected.U32(11).U32(3).U32(14).U32(15).U32(0);
  EXPECT_EQ(f.host.sent[0], expected.Finish());
  // A record for user 0 adds no one, and no one gets the state.
  f.Deliver(UserEnters(0));
  EXPECT_EQ(f.host.sent.size(), 1u);
  // Users listed already (the newcomer announced again, one who came with
  // the home) had it: a server repeating user-enters gets no more states.
  f.Deliver(UserEnters(9));
  f.Deliver(UserEnters(5));
  EXPECT_EQ(f.host.sent.size(), 1u);
}

TEST(HomeUsers, TheCurrentUserEntersOnceThenIsPlacedAnew) {
  HomeFixture f;
  f.EnterWithUsers();
  // The first enter of the current user sets up, loads and adds the local avatar and points the
  // camera at it, yet does not list the user in the home.
  f.Deliver(UserEnters(HomeFixture::kMe));
  EXPECT_EQ(f.scene.log,
            (Log{"local.SetUp", "local.Load", "scene.AddAvatar local", "scene.FollowWithCamera local"}));
  EXPECT_FALSE(f.home.IsUserInHome(HomeFixture::kMe));
  f.scene.log.clear();
  // Entering again (the own home anew, or another one), the avatar already
  // in the scene stops and goes where the record places it.
  f.Deliver(UserEnters(HomeFixture::kMe));
  // The stop of movement and both turns comes before the new place, even when the place is then
  // refused, as the next test shows.
  EXPECT_EQ(f.scene.log, (Log{"local.StopMoving", "local.StopTurnLeft", "local.StopTurnRight",
                              "local.ResetToPoint (4,5,6) (1,0,0)", "scene.FollowWithCamera local"}));
  EXPECT_EQ(EventLines(f.host.events),
            (std::vector<std::string>{"OnUserEnterHome d:1000", "OnUserEnterHome d:1000"}));
}

TEST(HomeUsers, TheCurrentUserEnteringAgainTakesOnlyAUsablePlace) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    VL3D::Game::Float3 position, facing;
    Log after;  // what follows the stop
  };
  // A zero, straight-up or NaN facing is replaced with (0,0,1) while the position is kept; a NaN
  // or far-off position (1e9) leaves the avatar where it stopped.
  const Case cases[] = {
      {{4, 5, 6}, {0, 0, 0}, {"local.ResetToPoint (4,5,6) (0,0,1)", "scene.FollowWithCamera local"}},
      {{4, 5, 6}, {0, 1, 0}, {"local.ResetToPoint (4,5,6) (0,0,1)", "scene.FollowWithCamera local"}},
      {{4, 5, 6}, {nan, 0, 1}, {"local.ResetToPoint (4,5,6) (0,0,1)", "scene.FollowWithCamera local"}},
      {{nan, 5, 6}, {1, 0, 0}, {}},
      {{4, 1e9f, 6}, {1, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Vec(c.position) + " " + Vec(c.facing));
    HomeFixture f;
    f.EnterWithUsers();
    f.Deliver(UserEnters(HomeFixture::kMe));
    f.scene.log.clear();
    PacketBuilder p(Home::kUserEnters);
    p.U32(HomeFixture::kMe).F32(c.position.x).F32(c.position.y).F32(c.position.z);
    // Three zero words, role 3, 48 zero decoration bytes and a zero flag complete the record.
    p.F32(c.facing.x).F32(c.facing.y).F32(c.facing.z).U32(0).U32(0).U32(0).U32(3).Zeros(48).U32(0);
    f.Deliver(p.Finish());
    Log want{"local.StopMoving", "local.StopTurnLeft", "local.StopTurnRight"};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(f.scene.log, want);
  }
}

TEST(HomeUsers, OwnAvatarRecordOnlyForTheLocalAvatarInTheScene) {
  HomeFixture f;
  f.EnterWithUsers();
  // Before the local avatar is in the scene, its own record is dropped.
  f.Deliver(OwnAvatar(HomeFixture::kMe));  // not yet in the scene
  EXPECT_TRUE(f.scene.log.empty());
  f.Deliver(UserEnters(HomeFixture::kMe));
  f.Clear();
  // A record naming another user, and one short by a byte, both change nothing.
  f.Deliver(OwnAvatar(5));
  f.Deliver(OwnAvatar(HomeFixture::kMe, 1, 35));  // 83 bytes with the flag
  EXPECT_TRUE(f.scene.log.empty());
  f.Deliver(OwnAvatar(HomeFixture::kMe, 1, 36));
  // The accepted record applies the state first, then adds the avatar, steps it by zero seconds,
  // loads it and follows it; no event is raised.
  EXPECT_EQ(f.scene.log, (Log{"local.ApplyRemoteState (7,8,9) (0,0,-1) 11 0", "scene.AddAvatar local",
                              "local.StepMovement 0", "local.Load", "scene.FollowWithCamera local"}));
  EXPECT_TRUE(f.host.events.raised.empty());
}

TEST(HomeUsers, UserLeaves) {
  HomeFixture f;
  f.EnterWithUsers();
  f.Deliver(PacketBuilder(Home::kUserLeaves).U32(42).Finish());  // not in the home
  // User 0 is ignored like an absent one.
  f.Deliver(PacketBuilder(Home::kUserLeaves).U32(0).Finish());
  EXPECT_TRUE(f.host.events.raised.empty());
  f.Deliver(PacketBuilder(Home::kUserLeaves).U32(5).Finish());
  EXPECT_FALSE(f.home.IsUserInHome(5));
  EXPECT_EQ(f.scene.log, (Log{"scene.RemoveAvatar u5"}));
  EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnUserLeaveHome d:5"}));
}

TEST(HomeUsers, AvatarDecoration) {
  HomeFixture f;
  f.EnterWithUsers();
  PacketBuilder p(Home::kUserDecoration);
  // User 5, a zero word and 12 decoration words: 56 body bytes, 60 with the head, so Cut(59) is
  // one byte short.
  p.U32(5).U32(0);
  for (uint32_t i = 0; i < 12; ++i) p.U32(90 + i);
  f.Deliver(p.Cut(59));
  EXPECT_TRUE(f.User(5)->decoration.empty());
  f.Deliver(p.Finish());
  EXPECT_EQ(f.User(5)->decoration.size(), 12u);
  EXPECT_EQ(f.User(5)->decoration[11], 101u);
}

TEST(HomeUsers, EmotionNamesAndAbsentUsers) {
  HomeFixture f;
  f.EnterWithUsers();
  auto emotion = [](uint32_t user, uint32_t must0, const std::string& name) {
    return PacketBuilder(Home::kEmotionIn).U32(user).U32(must0).U32(0).Text(name, 16).Finish();
  };
  f.Deliver(emotion(5, 0, "wave"));
  f.Deliver(emotion(6, 0, "a-sixteen-letter"));  // fills its field: no terminator on the wire
  f.Deliver(emotion(42, 0, "wave"));             // not in the home
  f.Deliver(emotion(5, 1, "wave"));              // the u32 at 8 must be 0
  // One byte short of the 16-byte name field, the packet is dropped.
  f.Deliver(DropLast(emotion(5, 0, "wave"), 1));
  EXPECT_EQ(f.scene.log, (Log{"u5.PlayAction wave", "u6.PlayAction a-sixteen-letter"}));
}

TEST(HomeUsers, SitAndLie) {
  HomeFixture f;
  f.EnterWithUsers();
  auto sit = [](uint32_t user, uint32_t state) {
    // The seat word 0x30002 logs as 196610.
    return PacketBuilder(Home::kSitOrLie).U32(user).U32(state).U32(300).U32(0x30002).Finish();
  };
  f.Deliver(sit(5, 16));
  // State 16 is a sit and 17 a lie; the current user's lands on the local avatar.
  f.Deliver(sit(HomeFixture::kMe, 17));
  // State 18 is neither, so user 6 is untouched.
  f.Deliver(sit(6, 18));
  f.Deliver(sit(42, 16));
  // The seat word is three bytes short here, so the packet is dropped.
  f.Deliver(PacketBuilder(Home::kSitOrLie).U32(5).U32(16).U32(1).Zeros(3).Finish());
  EXPECT_EQ(f.scene.log, (Log{"u5.Sit 300 196610", "local.Lie 300 196610"}));
}

TEST(HomeUsers, HomeMessagesGoThroughExplainString) {
  HomeFixture f;
  auto message = [](const std::string& text, uint32_t declared) {
    // Four words, the declared text length and the text: the 20 body bytes before the text plus
    // the 4-byte head are the 24 in 24 + n.
    return PacketBuilder(Home::kHomeMessage).U32(1).U32(2).U32(3).U32(4).U32(declared).Raw(text).Finish();
  };
  f.Deliver(message("hello", 5));
  // The text is read up to its first zero byte, so "hi" arrives without the junk.
  f.Deliver(message(std::string("hi\0junk", 7), 7));
  f.Deliver(message("fail", 4));        // the script could not explain it
  f.Deliver(message("short", 6));       // one byte short
  f.Deliver(message("x", 0xFFFFFFFF));  // 24 + n wraps in 32 bits
  EXPECT_EQ(EventLines(f.host.events),
            (std::vector<std::string>{"OnHomeMessageArrive u:1 u:2 u:3 u:4 s:[hello]",
                                      "OnHomeMessageArrive u:1 u:2 u:3 u:4 s:[hi]"}));
}

TEST(HomeUsers, RelayedMovement) {
  HomeFixture f;
  f.EnterWithUsers();
  auto move = [](uint32_t user, uint32_t code) {
    return PacketBuilder(Home::kUserMovement)
        .U32(user)
        .F32(9)
        .U32(code)
        .F32(1)
        .F32(0)
        .F32(2)
        .F32(0)
        .F32(0)
        .F32(1)
        .Finish();
  };
  // Each code and the avatar call it leads to; 11 and 15 both end in StopMoving.
  const std::pair<uint32_t, const char*> cases[] = {
      {0x8000000A, "WalkForward"},   {0x8000000B, "RunForward"}, {0x8000000C, "WalkBackward"},
      {0x8000000F, "Jump"},          {11, "StopMoving"},         {15, "StopMoving"},
      {0x8000000D, "StartTurnLeft"}, {13, "StopTurnLeft"},       {0x8000000E, "StartTurnRight"},
      {14, "StopTurnRight"},
  };
  for (auto [code, call] : cases) {
    f.scene.log.clear();
    f.Deliver(move(5, code));
    // Position and facing are set before the call, and the avatar is marked as server-driven after
    // it.
    EXPECT_EQ(f.scene.log,
              (Log{"u5.SetPositionAndFacing (1,0,2) (0,0,1)", std::string("u5.") + call, "u5.ServerDriven"}))
        << code;
  }
  f.scene.log.clear();
  f.Deliver(move(5, 0x80000063));  // unknown code: position only
  // User 42 is not in the home and logs nothing.
  f.Deliver(move(42, 0x8000000A));
  EXPECT_EQ(f.scene.log, (Log{"u5.SetPositionAndFacing (1,0,2) (0,0,1)", "u5.ServerDriven"}));
}

TEST(HomeUsers, RelayedFullState) {
  HomeFixture f;
  f.EnterWithUsers();
  // Body: user 6, a zero word, position, facing, 12 zero bytes and five words, 64 bytes, 68 with
  // the head; with the extension flag set, 104 are needed, 36 more.
  auto full = [](uint32_t extension, uint32_t pending = 12) {
    PacketBuilder p(Home::kFullMovementState);
    p.U32(6)
        .U32(0)
        .F32(1)
        .F32(2)
        .F32(3)
        .F32(0)
        .F32(0)
        .F32(1)
        .Zeros(12)
        .U32(11)
        .U32(pending)
        .U32(13)
        .U32(0)
        .U32(extension);
    return p;
  };
  f.Deliver(full(1).Finish());  // 68 bytes, but the extension needs 104
  EXPECT_TRUE(f.scene.log.empty());
  f.Deliver(full(0).Finish());
  // All three stops come first, then the place; movement code 11 runs forward, pending 12 becomes
  // 3, and 13 starts a left turn.
  EXPECT_EQ(f.scene.log, (Log{"u6.StopMoving", "u6.StopTurnLeft", "u6.StopTurnRight",
                              "u6.SetPositionAndFacing (1,2,3) (0,0,1)", "u6.RunForward",
                              "u6.SetPendingMovement 3", "u6.StartTurnLeft", "u6.ServerDriven"}));
  // The pending state as the sender writes it (0 to 3), passed on unchanged
  // by a relaying server, is understood as well as a movement code.
  const std::pair<uint32_t, const char*> pendings[] = {{1, "u6.SetPendingMovement 1"},
                                                       {3, "u6.SetPendingMovement 3"},
                                                       {10, "u6.SetPendingMovement 1"},
                                                       {0, nullptr},
                                                       {4, nullptr},
                                                       {13, nullptr}};
  // 10 and 12 give 1 and 3, 1 and 3 pass as they are, and 0, 4 and 13 set nothing.
  for (const auto& [pending, line] : pendings) {
    f.scene.log.clear();
    f.Deliver(full(0, pending).Finish());
    // rfind from position 0 is a prefix test for any pending-movement line.
    const bool set = std::find_if(f.scene.log.begin(), f.scene.log.end(), [](const std::string& l) {
                       return l.rfind("u6.SetPendingMovement", 0) == 0;
                     }) != f.scene.log.end();
    EXPECT_EQ(set, line != nullptr) << pending;
    if (line != nullptr) {
      EXPECT_NE(std::find(f.scene.log.begin(), f.scene.log.end(), line), f.scene.log.end()) << pending;
    }
  }
}

TEST(HomeUsers, ChatBubbleAndLabels) {
  HomeFixture f;
  f.EnterWithUsers();
  // User 6 is moving, so its bubble is neither played nor labelled; user 42 has no avatar.
  f.User(6)->motion.movementState = 1;
  f.User(6)->labelVisible = true;
  f.home.PopUserHomeMessage(5, 0, "hey");
  f.home.PopUserHomeMessage(6, 1, "moving");
  f.home.PopUserHomeMessage(HomeFixture::kMe, 0, "me");
  f.home.PopUserHomeMessage(42, 0, "nobody");
  f.home.SetUserDispInfoInHome(HomeFixture::kMe, "a", "b");
  // The local avatar is drawn though its flag is unset; of the others, only user 6, whose label is
  // visible, is drawn.
  f.home.DrawLabels(nullptr, 3);
  Log expected{"u5.PlayAction talk",    "u5.ShowLabel hey 10",      "local.PlayAction talk",
               "local.ShowLabel me 10", "local.SetDisplayInfo a b", "local.DrawLabel 3",
               "u6.DrawLabel 3"};
  EXPECT_EQ(f.scene.log, expected);

  // Where labels overlap, the nearest is drawn last, over the others.
  f.User(5)->labelVisible = true;
  f.User(5)->labelDepth = 0.2f;
  f.User(6)->labelDepth = 0.9f;
  static_cast<RecordingAvatar*>(f.home.LocalAvatar())->labelDepth = 0.5f;
  f.scene.log.clear();
  f.home.DrawLabels(nullptr, 1);
  // Larger depth first: 0.9, 0.5, 0.2, so the smallest depth counts as nearest and is drawn last.
  EXPECT_EQ(f.scene.log, (Log{"u6.DrawLabel 1", "local.DrawLabel 1", "u5.DrawLabel 1"}));

  // Chat lines come after every name, however near the name: what is said
  // is never hidden by a name; among lines, again the nearest last.
  f.User(6)->labelShowsLine = true;
  static_cast<RecordingAvatar*>(f.home.LocalAvatar())->labelShowsLine = true;
  f.scene.log.clear();
  f.home.DrawLabels(nullptr, 1);
  // The lines of user 6 (0.9) and the local avatar (0.5) follow user 5's name.
  EXPECT_EQ(f.scene.log, (Log{"u5.DrawLabel 1", "u6.DrawLabel 1", "local.DrawLabel 1"}));
}
