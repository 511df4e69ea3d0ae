// The IM login result, the friend and black lists, the personal
// configuration and Reset.
#include <gtest/gtest.h>

#include "tests/client/im/im_test_support.h"

using namespace orv_test;
using VL3D::Game::CRVIMController;
namespace Im = VL3D::Game::Im;

namespace {

using List = CRVIMController::UserList;

}  // namespace

// Login(1) only marks the request as sent; the login result then sets kLoggedIn, fills both lists
// from the result's ids with each entry at state 6, and keeps the result's personal configuration
// and the extra bytes that follow.
TEST(ImLists, LoginResultFillsListsConfigurationAndState) {
  ImFixture f;
  f.im.Login(1);
  EXPECT_EQ(f.im.ImState(), CRVIMController::kLoginSent);
  f.Deliver(ImFixture::LoginResult({7, 8}, {9}));
  EXPECT_EQ(f.im.ImState(), CRVIMController::kLoggedIn);
  // The lists pair a user id with a state, so {7, 6} is user 7 in state 6.
  EXPECT_EQ(f.im.FriendList(), (List{{7, 6}, {8, 6}}));
  EXPECT_EQ(f.im.BlackList(), (List{{9, 6}}));
  EXPECT_EQ(VL3D::Game::PersonalConfigText(f.im.PersonalConfig(), 0), "alpha");
  // Only the first 11 bytes of the extra block are compared.
  EXPECT_EQ(std::string(f.im.LoginExtra().begin(), f.im.LoginExtra().begin() + 11), "extra-bytes");
}

// Neither a result code of 5 nor a result cut to 188 bytes moves the state past kLoginSent or
// fills a list; 188 is 4 bytes short of the 192 that two friends and one black-listed id need.
TEST(ImLists, FailedOrShortLoginResultLeavesStateAtLoginSent) {
  ImFixture f;
  f.im.Login(0);
  f.Deliver(PacketBuilder(Im::kLogin).U32(5).U32(0).Finish());
  auto shortResult = ImFixture::LoginResult({7, 8}, {9});
  shortResult.resize(188);
  // Byte 0 is the low byte of the length field, so rewriting it keeps the declared length equal to
  // the real one and only the id counts disagree with the size.
  shortResult[0] = 188;
  f.Deliver(shortResult);
  EXPECT_EQ(f.im.ImState(), CRVIMController::kLoginSent);
  EXPECT_TRUE(f.im.FriendList().empty());
}

// Nonzero result codes change nothing and states for non-friends are dropped. Validating an
// existing friend keeps its state, black-listing moves a friend off the friend list, and
// black-listing the same user again adds no duplicate.
TEST(ImLists, ReturnsChangeTheLists) {
  struct Step {
    const char* label;
    std::vector<uint8_t> packet;
    List friends;
    List blackList;
  };
  // Starting from friends {7, 8} and black list {9}; each step builds on the last.
  const Step steps[] = {
      {"delete friend 7 fails",
       PacketBuilder(Im::kDeleteFriendReturn).U32(1).U32(7).Finish(),
       {{7, 6}, {8, 6}},
       {{9, 6}}},
      {"delete friend 7", PacketBuilder(Im::kDeleteFriendReturn).U32(0).U32(7).Finish(), {{8, 6}}, {{9, 6}}},
      {"user state of friend 8",
       PacketBuilder(Im::kUserState).U32(1).U32(8).U32(3).Finish(),
       {{8, 3}},
       {{9, 6}}},
      {"user state of a non-friend",
       PacketBuilder(Im::kUserState).U32(1).U32(50).U32(3).Finish(),
       {{8, 3}},
       {{9, 6}}},
      {"validated 8 keeps its state",
       PacketBuilder(Im::kValidateInvitationReturn).U32(0).U32(8).Finish(),
       {{8, 3}},
       {{9, 6}}},
      {"validated 12",
       PacketBuilder(Im::kValidateInvitationReturn).U32(0).U32(12).Finish(),
       {{8, 3}, {12, 6}},
       {{9, 6}}},
      {"validation failed for 13",
       PacketBuilder(Im::kValidateInvitationReturn).U32(2).U32(13).Finish(),
       {{8, 3}, {12, 6}},
       {{9, 6}}},
      {"black-list friend 8",
       PacketBuilder(Im::kAddToBlackListReturn).U32(0).U32(8).Finish(),
       {{12, 6}},
       {{9, 6}, {8, 6}}},
      {"black-list 9 again",
       PacketBuilder(Im::kAddToBlackListReturn).U32(0).U32(9).Finish(),
       {{12, 6}},
       {{9, 6}, {8, 6}}},
      {"unblack-list 9",
       PacketBuilder(Im::kDeleteFromBlackListReturn).U32(0).U32(9).Finish(),
       {{12, 6}},
       {{8, 6}}},
      {"12 deleted me", PacketBuilder(Im::kFriendDeletedYou).U32(12).Finish(), {}, {{8, 6}}},
  };
  // LogIn leaves friends {7, 8} and black list {9}, all at state 6, which is the starting point
  // the steps assume.
  ImFixture f;
  f.LogIn();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    f.Deliver(s.packet);
    EXPECT_EQ(f.im.FriendList(), s.friends);
    EXPECT_EQ(f.im.BlackList(), s.blackList);
  }
}

// Both edit only the local list and send nothing. They refuse before the login result, for user 0,
// with a host login state of 0, and with connection state 1 even when the login state is 2.
TEST(ImLists, InsertAndRemoveFriendAreLocalAndGated) {
  ImFixture f;
  EXPECT_FALSE(f.im.InsertFriend(20, 1));  // before the IM login result
  EXPECT_TRUE(f.im.FriendList().empty());
  f.LogIn();
  EXPECT_TRUE(f.im.InsertFriend(20, 1));
  EXPECT_FALSE(f.im.InsertFriend(0, 1));
  EXPECT_TRUE(f.im.RemoveFriend(7));
  EXPECT_EQ(f.im.FriendList(), (List{{8, 6}, {20, 1}}));
  EXPECT_TRUE(f.host.sent.empty());
  f.host.loginState = 0;
  EXPECT_FALSE(f.im.RemoveFriend(8));
  f.host.loginState = 2;
  f.host.connectionState = 1;
  EXPECT_FALSE(f.im.InsertFriend(21, 1));
  // The refused insert leaves friends 8 and 20.
  EXPECT_EQ(f.im.FriendList().size(), 2u);
}

// A result code of 0 replaces the block with the packet's 136 bytes; any other code, here 7, keeps
// the old block.
TEST(ImLists, PersonalConfigurationReturnReplacesTheBlock) {
  ImFixture f;
  f.LogIn();
  f.Deliver(PacketBuilder(Im::kPersonalConfig).U32(0).Text("new", 136).Finish());
  EXPECT_EQ(VL3D::Game::PersonalConfigText(f.im.PersonalConfig(), 0), "new");
  f.Deliver(PacketBuilder(Im::kPersonalConfig).U32(7).Text("lost", 136).Finish());
  EXPECT_EQ(VL3D::Game::PersonalConfigText(f.im.PersonalConfig(), 0), "new");
}

// Reset returns the state to 0, empties both lists and clears the login extra, but the personal
// configuration from the login result stays.
TEST(ImLists, ResetDropsListsAndStateButKeepsConfiguration) {
  ImFixture f;
  f.LogIn();
  f.im.Reset();
  EXPECT_EQ(f.im.ImState(), 0u);
  EXPECT_TRUE(f.im.FriendList().empty());
  EXPECT_TRUE(f.im.BlackList().empty());
  EXPECT_EQ(f.im.LoginExtra()[0], 0);
  EXPECT_EQ(VL3D::Game::PersonalConfigText(f.im.PersonalConfig(), 0), "alpha");
}
