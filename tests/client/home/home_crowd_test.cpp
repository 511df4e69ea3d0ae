// A home with more users than the scene shows: the first ones get avatars,
// the rest are listed and wait, following what the server relays about them,
// and take the place of shown users who leave.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/home/waiting_users.h"
#include "tests/client/home/home_test_support.h"

using namespace orv_test;

namespace {

using VL3D::Game::kMaxListedUsers;
using VL3D::Game::kMaxShownUsers;

std::vector<uint8_t> UserEnters(uint32_t userId) {
  PacketBuilder p(Home::kUserEnters);
  p.U32(userId).F32(4).F32(5).F32(6).F32(1).F32(0).F32(0).U32(0).U32(0).U32(0);
  p.U32(3);  // role id
  for (uint32_t i = 0; i < 12; ++i) p.U32(i + 1);
  return p.U32(0).Finish();
}

std::vector<uint8_t> Move(uint32_t userId, uint32_t code, float x, float z) {
  return PacketBuilder(Home::kUserMovement)
      .U32(userId)
      .F32(0)
      .U32(code)
      .F32(x)
      .F32(0)
      .F32(z)
      .F32(0)
      .F32(0)
      .F32(-1)
      .Finish();
}

std::vector<uint8_t> Leaves(uint32_t userId) {
  return PacketBuilder(Home::kUserLeaves).U32(userId).Finish();
}

}  // namespace

TEST(HomeCrowd, UsersPastTheBoundAreListedAndTakeThePlaceOfThoseWhoLeave) {
  HomeFixture f;
  f.Deliver(EnterHome(7, {}));
  f.Clear();
  const uint32_t first = 100, count = static_cast<uint32_t>(kMaxShownUsers) + 3;
  for (uint32_t id = first; id < first + count; ++id) f.Deliver(UserEnters(id));

  // The scene holds the bound (and the local avatar, added by its own record).
  EXPECT_EQ(f.home.ShownUserCount(), kMaxShownUsers);
  EXPECT_EQ(f.scene.avatars.size(), kMaxShownUsers);
  const uint32_t firstWaiting = first + static_cast<uint32_t>(kMaxShownUsers);
  EXPECT_NE(f.User(firstWaiting - 1), nullptr);
  for (uint32_t id = firstWaiting; id < first + count; ++id) {
    EXPECT_EQ(f.User(id), nullptr) << id;
    EXPECT_TRUE(f.home.IsUserInHome(id)) << id;
  }
  EXPECT_EQ(f.home.GetUserListInHome().size(), size_t{count});
  EXPECT_EQ(f.host.events.raised.size(), size_t{count});  // every arrival is told

  // The scripts name a waiting user; the avatar he gets later carries it.
  // A line set for a waiting user is kept to its bound.
  const std::string longLine(3 * VL3D::Game::kMaxDisplayTextBytes, 'x');
  f.home.SetUserDispInfoInHome(firstWaiting, "waiter", longLine.c_str());
  // A seat a waiting user sits on is his, as a shown user's is.
  f.Deliver(PacketBuilder(Home::kSitOrLie).U32(firstWaiting + 2).U32(Home::kSit).U32(9).U32(3).Finish());
  const VL3D::Game::FurnitureInfo chair{9, 3, 180001, "chair"};
  const VL3D::Game::FurnitureClick sit{1, &chair, "attach_haunch"};
  f.host.events.raised.clear();
  f.home.OnClickFurniture(&sit);
  EXPECT_TRUE(f.host.sent.empty());
  EXPECT_EQ(EventLines(f.host.events),
            (std::vector<std::string>{"OnSeatTaken u:" + std::to_string(firstWaiting + 2) + " u:9"}));
  // A waiting user runs off and jumps, the next stops turning: their
  // records follow.
  f.Deliver(Move(firstWaiting, 0x8000000B, 30, 40));
  f.Deliver(Move(firstWaiting, 0x8000000F, 30, 40));
  f.Deliver(Move(firstWaiting + 1, 0x8000000D, 1, 2));
  f.Deliver(Move(firstWaiting + 1, 13, 3, 4));

  // A shown user leaves: the one who waited longest gets an avatar where and
  // as the server last placed him.
  f.scene.log.clear();
  f.Deliver(Leaves(first));
  EXPECT_EQ(f.User(first), nullptr);
  ASSERT_NE(f.User(firstWaiting), nullptr);
  const VL3D::Game::AvatarSetUp& promoted = f.User(firstWaiting)->setUp;
  EXPECT_EQ(promoted.position, (VL3D::Game::Float3{30, 0, 40}));
  EXPECT_EQ(promoted.facing, (VL3D::Game::Float3{0, 0, -1}));
  EXPECT_EQ(promoted.p1, 11u);  // running
  EXPECT_EQ(promoted.appearance.decoration[11], 12u);
  EXPECT_EQ(std::count(f.scene.log.begin(), f.scene.log.end(),
                       "u" + std::to_string(firstWaiting) + ".SetDisplayInfo waiter " +
                           longLine.substr(0, VL3D::Game::kMaxDisplayTextBytes)),
            1);
  EXPECT_EQ(f.User(firstWaiting + 1), nullptr);
  EXPECT_EQ(f.home.ShownUserCount(), kMaxShownUsers);

  // A waiting user who leaves is told about and gone; nobody new is shown.
  f.host.events.raised.clear();
  f.Deliver(Leaves(firstWaiting + 2));
  EXPECT_FALSE(f.home.IsUserInHome(firstWaiting + 2));
  EXPECT_EQ(EventLines(f.host.events),
            (std::vector<std::string>{"OnUserLeaveHome d:" + std::to_string(firstWaiting + 2)}));
  EXPECT_EQ(f.home.GetUserListInHome().size(), size_t{count - 2});

  // Leaving the home forgets the waiting users too.
  f.Deliver(EnterHome(8, {}));
  EXPECT_FALSE(f.home.IsUserInHome(firstWaiting + 1));
  EXPECT_TRUE(f.home.GetUserListInHome().empty());
}

// A server announcing more users than the list holds: the ones past it are
// not followed, so they raise no enter (a script counting by events would
// count users who never leave) and none of their leaves either.
TEST(HomeCrowd, UsersPastTheListsBoundRaiseNoEvents) {
  HomeFixture f;
  f.Deliver(EnterHome(7, {}));
  f.Clear();
  const uint32_t first = HomeFixture::kMe + 1, bound = static_cast<uint32_t>(kMaxListedUsers);
  for (uint32_t id = first; id < first + bound + 3; ++id) f.Deliver(UserEnters(id));
  EXPECT_EQ(f.home.GetUserListInHome().size(), size_t{bound});
  EXPECT_EQ(f.host.events.raised.size(), size_t{bound});
  EXPECT_EQ(EventLines(f.host.events).back(), "OnUserEnterHome d:" + std::to_string(first + bound - 1));

  f.host.events.raised.clear();
  f.Deliver(Leaves(first + bound + 1));
  EXPECT_TRUE(f.host.events.raised.empty());
  // A listed user leaving makes room: the next one announced is followed.
  f.Deliver(Leaves(first + bound - 1));
  f.Deliver(UserEnters(first + bound + 2));
  EXPECT_EQ(EventLines(f.host.events),
            (std::vector<std::string>{"OnUserLeaveHome d:" + std::to_string(first + bound - 1),
                                      "OnUserEnterHome d:" + std::to_string(first + bound + 2)}));
}
