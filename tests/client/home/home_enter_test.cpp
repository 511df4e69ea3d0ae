// Entering a home, the users in it, and the checks that keep a malformed
// enter-home message from changing anything.
#include <gtest/gtest.h>

#include <functional>

#include "tests/client/home/home_test_support.h"

using namespace orv_test;

// Home 7 with no users and an 11-byte decoration: the local pose is reset and the home is built
// with the reload flag clear, unlike after a decoration change. The built bytes equal the
// decoration as sent.
TEST(HomeEnter, WithoutUsersBuildsTheHomeAndRaisesFirst) {
  HomeFixture f;
  f.Deliver(EnterHome(7, {}, "decoration!"));
  EXPECT_EQ(f.home.CurrentHomeId(), 7u);
  EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnEnterHomeOK u:7"}));
  EXPECT_EQ(f.scene.log,
            (Log{"local.ResetPose", "scene.SetSceneReady 0", "scene.SetReloadFlag 0", "scene.BuildHome 11"}));
  ASSERT_EQ(f.scene.built.size(), 1u);
  EXPECT_EQ(std::string(f.scene.built[0].begin(), f.scene.built[0].end()), "decoration!");
}

// A record flagged true is the extended kind, 168 bytes instead of 112, and carries every field
// checked for user 6. In these records the position's z equals the user id, as 6 and 8 show.
TEST(HomeEnter, MixedRecordSizesAddEveryUserThenRaise) {
  HomeFixture f;
  f.Deliver(EnterHome(7, {{5, false}, {6, true}, {8, false}}));
  EXPECT_EQ(f.home.CurrentHomeId(), 7u);
  EXPECT_EQ(f.home.GetUserListInHome().size(), 3u);
  RecordingAvatar* six = f.User(6);
  ASSERT_NE(six, nullptr);
  VL3D::Game::AvatarSetUp expected;
  expected.userId = 6;
  expected.appearance.roleId = 56;
  for (uint32_t i = 0; i < 12; ++i) expected.appearance.decoration[i] = 600 + i;
  expected.position = {1, 2, 6};
  expected.facing = {0, 0, 1};
  expected.p1 = 11, expected.p2 = 13, expected.p3 = 16, expected.p4 = 4, expected.p5 = 5;
  EXPECT_EQ(six->setUp, expected);
  EXPECT_EQ(f.User(8)->setUp.position.z, 8.0f);
  // Each user is set up, marked, loaded and placed; the event comes last.
  Log expectedTail{"u8.SetUp", "u8.ServerDriven", "u8.Load", "scene.AddAvatar u8"};
  // Reverse iterators compare the four expected lines with the end of the log, so the last user's
  // set-up, marking, load and placement are the final scene calls.
  EXPECT_TRUE(std::equal(expectedTail.rbegin(), expectedTail.rend(), f.scene.log.rbegin()));
  EXPECT_EQ(f.scene.avatars.size(), 3u);
  EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnEnterHomeOK u:7"}));
}

// Each case must leave untouched what EnterWithUsers set up. The 16 in the cuts is the length up
// to the end of the decoration-size field, which the 15-byte case falls one byte short of.
TEST(HomeEnter, MalformedMessagesChangeNothing) {
  struct Case {
    const char* label;
    std::function<std::vector<uint8_t>()> packet;
  };
  const Case cases[] = {
      {"15 bytes", [] { return PacketBuilder(Home::kEnterHomeOk).U32(9).U32(0).Zeros(3).Finish(); }},
      {"one byte short of the decoration",
       [] { return PacketBuilder(Home::kEnterHomeOk).U32(9).U32(0).U32(3).Raw("ab").Finish(); }},
      {"home id 0", [] { return EnterHome(0, {}); }},
      {"records one byte over",
       [] {
         // One record plus one trailing byte, with the length byte patched to match, so only the
         // extra byte is wrong: when there are users, the records must end the packet exactly.
         auto p = EnterHome(9, {{5, false}});
         p.push_back(0);
         p[0] = static_cast<uint8_t>(p.size());
         return p;
       }},
      {"records one byte short",
       [] {
         PacketBuilder p(Home::kEnterHomeOk);
         p.U32(9).U32(1).U32(0);
         // U is 1, but the single 112-byte record is one byte short.
         return UserRecord(p, 5).Cut(16 + 111);
       }},
      {"extended record cut to 112",
       [] {
         PacketBuilder p(Home::kEnterHomeOk);
         p.U32(9).U32(2).U32(0);
         UserRecord(p, 5, true);
         return p.Cut(16 + 112 + 112);  // 2 x 112 fits, but the first record is 168
       }},
      {"second record bad, first good",
       [] {
         PacketBuilder p(Home::kEnterHomeOk);
         p.U32(9).U32(2).U32(0);
         UserRecord(p, 5);
         UserRecord(p, 6, true);
         // The short first record is whole, but the extended second needs 168 bytes and gets 140,
         // so the valid first user must not be added either.
         return p.Cut(16 + 112 + 140);
       }},
      // 112 x 2^30 wraps to 0 in 32 bits.
      {"huge U", [] { return PacketBuilder(Home::kEnterHomeOk).U32(9).U32(1u << 30).U32(0).Finish(); }},
      {"U of 2^32 - 1",
       [] {
         PacketBuilder p(Home::kEnterHomeOk);
         p.U32(9).U32(0xFFFFFFFF).U32(0);
         // A count of 2^32 - 1 with only one record present.
         return UserRecord(p, 5).Finish();
       }},
      // 16 + D wraps to 12 in 32 bits.
      {"huge D",
       [] { return PacketBuilder(Home::kEnterHomeOk).U32(9).U32(0).U32(0xFFFFFFFC).Zeros(8).Finish(); }},
  };
  for (const Case& c : cases) {
    // Labels each failure with its case.
    SCOPED_TRACE(c.label);
    HomeFixture f;
    f.EnterWithUsers();
    f.Deliver(c.packet());
    EXPECT_EQ(f.home.CurrentHomeId(), 7u);
    EXPECT_EQ(f.home.GetUserListInHome().size(), 2u);
    EXPECT_TRUE(f.host.events.raised.empty());
    EXPECT_TRUE(f.scene.log.empty());
  }
}

// With no users, bytes after the decoration are tolerated, unlike the case with one record and one
// extra byte.
TEST(HomeEnter, TrailingBytesWithoutUsersAreAllowed) {
  HomeFixture f;
  f.Deliver(PacketBuilder(Home::kEnterHomeOk).U32(4).U32(0).U32(2).Raw("ab").Zeros(5).Finish());
  EXPECT_EQ(f.home.CurrentHomeId(), 4u);
}

TEST(HomeEnter, TheCurrentUserInTheListIsNotCopied) {
  HomeFixture f;
  // The list names user 5 twice and the current user once; only a single 5 is kept, with a single
  // avatar.
  f.Deliver(EnterHome(7, {{5, false}, {HomeFixture::kMe, false}, {5, false}}));
  EXPECT_EQ(f.home.GetUserListInHome(), (std::vector<uint32_t>{5}));
  EXPECT_EQ(f.scene.avatars.size(), 1u);
}

TEST(HomeEnter, AnotherHomeRemovesThePreviousUsers) {
  HomeFixture f;
  f.EnterWithUsers();
  // Entering home 8 from home 7 drops both earlier users, and the new home's scene work starts by
  // resetting the local pose.
  f.Deliver(EnterHome(8, {{9, false}}));
  EXPECT_EQ(f.home.GetUserListInHome(), (std::vector<uint32_t>{9}));
  EXPECT_EQ(f.scene.avatars.size(), 1u);
  EXPECT_EQ(f.scene.log[0], "local.ResetPose");
}

TEST(HomeEnter, EnterHomeFailedWords) {
  // Reason codes 11, 12 and 14 have their own words, while 13 and 0 both fall back to failed; 33
  // is reported unchanged as the d: field.
  const std::pair<uint32_t, const char*> cases[] = {
      {11, "serverbusy"}, {12, "exceed"}, {14, "servererror"}, {13, "failed"}, {0, "failed"}};
  for (auto [reason, word] : cases) {
    HomeFixture f;
    f.Deliver(PacketBuilder(Home::kEnterHomeFailed).U32(33).U32(reason).Finish());
    EXPECT_EQ(EventLines(f.host.events),
              (std::vector<std::string>{std::string("OnEnterHomeFailed d:33 s:") + word}));
  }
  HomeFixture f;
  // A reason field of only three bytes raises nothing.
  f.Deliver(PacketBuilder(Home::kEnterHomeFailed).U32(33).Zeros(3).Finish());
  EXPECT_TRUE(f.host.events.raised.empty());
}

TEST(HomeEnter, ResetLeavesTheHome) {
  HomeFixture f;
  f.EnterWithUsers();
  // An object list is received first, so that Reset has objects and the received flag to clear.
  f.Deliver(ObjectList(Home::kObjectList, {1, 2}, 2));
  // Reset returns to home id 0 and drops the users, the objects and the received flag, ending with
  // the scene clearing the home.
  f.home.Reset();
  EXPECT_EQ(f.home.CurrentHomeId(), 0u);
  EXPECT_TRUE(f.home.GetUserListInHome().empty());
  EXPECT_TRUE(f.home.Objects().empty());
  EXPECT_FALSE(f.home.ObjectListReceived());
  EXPECT_EQ(f.scene.log.back(), "scene.ClearHome");
  EXPECT_TRUE(f.scene.avatars.empty());
}
