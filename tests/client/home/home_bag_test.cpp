// The bag: object list, buy returns, presents, gifts and the balance.
#include <gtest/gtest.h>

#include "tests/client/home/home_test_support.h"

using namespace orv_test;

namespace {

// Ids come in the order Objects() iterates them; the list {3, 1, 3} gives {1, 3}, so a repeated id
// leaves one record and ids come out ascending.
std::vector<uint32_t> Ids(const VL3D::Game::CRVHSController& home) {
  std::vector<uint32_t> ids;
  for (const auto& [id, record] : home.Objects()) ids.push_back(id);
  return ids;
}

// Overwrites only the low byte of the result at 4, V1 and V2 at 8 and 12, and the flag at 16;
// every value used is below 256, so one byte holds it.
std::vector<uint8_t> BuyReturn(uint32_t result, uint32_t flag, std::vector<uint32_t> ids) {
  auto p = ObjectList(Home::kBuy, ids, 6, "me");
  p[4] = static_cast<uint8_t>(result);
  p[8] = 21, p[12] = 22;  // V1, V2
  p[16] = static_cast<uint8_t>(flag);
  return p;
}

}  // namespace

TEST(HomeBag, ObjectListRecords) {
  HomeFixture f;
  // The 20-byte user name is kept as its first 16 bytes in the record.
  f.Deliver(ObjectList(Home::kObjectList, {3, 1, 3}, 2, std::string(20, 'n')));
  EXPECT_TRUE(f.home.ObjectListReceived());
  EXPECT_EQ(Ids(f.home), (std::vector<uint32_t>{1, 3}));
  const auto* record = f.home.FindObject(3);
  ASSERT_NE(record, nullptr);
  VL3D::Game::ObjectRecord expected{3, 1003, 2, 1, 0, 20240101, 0, 77, std::string(16, 'n')};
  EXPECT_EQ(*record, expected);
  EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnObjectListReturn"}));
}

// Each packet is cut short or carries a count too large; none may change the bag of one object
// delivered first, nor raise an event.
TEST(HomeBag, MalformedListsChangeNothing) {
  const std::vector<uint8_t> packets[] = {
      DropLast(ObjectList(Home::kObjectList, {1, 2}, 2), 1),
      PacketBuilder(Home::kObjectList).U32(0).U32(0x05555556).Zeros(48).Finish(),  // 48 x N is 32 in 32 bits
      DropLast(ObjectList(Home::kObjectList, {}, 2), 1),
      DropLast(ObjectList(Home::kPresent, {4}, 2), 1),
      DropLast(BuyReturn(0, 0, {4}), 1),
      PacketBuilder(Home::kBuy).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0xFFFFFFFF).Finish(),
  };
  for (const auto& packet : packets) {
    HomeFixture f;
    f.Deliver(ObjectList(Home::kObjectList, {9}, 2));
    // Clearing after the setup list leaves only what the packet under test does to be checked.
    f.Clear();
    f.Deliver(packet);
    EXPECT_EQ(Ids(f.home), (std::vector<uint32_t>{9}));
    EXPECT_TRUE(f.host.events.raised.empty());
  }
}

TEST(HomeBag, BuyReturnReplacesAHeldObject) {
  HomeFixture f;
  f.Deliver(BuyReturn(0, 0, {5}));  // before the list: nothing stored
  EXPECT_TRUE(f.home.Objects().empty());
  f.Deliver(ObjectList(Home::kObjectList, {5}, 2, "old"));
  f.Clear();
  // Ids 5 and 6 are stored, 5 replaced with the new buyer; the flagged and the failed returns
  // still raise their events, the failed one carrying only its result.
  f.Deliver(BuyReturn(0, 0, {5, 6}));
  f.Deliver(BuyReturn(0, 1, {7}));  // flagged: records not read
  f.Deliver(BuyReturn(3, 0, {8}));
  EXPECT_EQ(Ids(f.home), (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(f.home.FindObject(5)->buyUser, "me");
  EXPECT_EQ(EventLines(f.host.events),
            (std::vector<std::string>{"OnBuyObjectReturn u:0 u:21 u:22", "OnBuyObjectReturn u:0 u:21 u:22",
                                      "OnBuyObjectReturn u:3"}));
}

TEST(HomeBag, Presents) {
  HomeFixture f;
  // A present before the list stores nothing but is still announced, with an empty sender.
  f.Deliver(ObjectList(Home::kPresent, {4}, 2, "early"));
  EXPECT_TRUE(f.home.Objects().empty());
  f.Deliver(ObjectList(Home::kObjectList, {4}, 2, "old"));
  f.Deliver(ObjectList(Home::kPresent, {4}, 2, "friend", 1));
  // An empty present list changes no record and still raises an event with no sender.
  f.Deliver(ObjectList(Home::kPresent, {}, 2));
  EXPECT_EQ(f.home.FindObject(4)->buyUser, "friend");
  EXPECT_EQ(f.home.FindObject(4)->isInGift, 1u);
  EXPECT_EQ(EventLines(f.host.events),
            (std::vector<std::string>{"OnPresentArrive s:", "OnObjectListReturn", "OnPresentArrive s:friend",
                                      "OnPresentArrive s:"}));
}

TEST(HomeBag, SaveGiftReturn) {
  // A result of 0 clears the gift flag and any other keeps it; both drop the received list and,
  // inside a home, ask for it again with a list request of two zeros.
  for (uint32_t result : {0u, 5u}) {
    HomeFixture f;
    f.EnterWithUsers();
    f.Deliver(ObjectList(Home::kObjectList, {4}, 2, "x", 1));
    f.Clear();
    f.Deliver(PacketBuilder(Home::kSaveGift).U32(result).Finish());
    EXPECT_FALSE(f.home.ObjectListReceived());
    EXPECT_EQ(f.home.FindObject(4)->isInGift, result == 0 ? 0u : 1u);
    ASSERT_EQ(f.host.sent.size(), 1u);
    EXPECT_EQ(f.host.sent[0], PacketBuilder(Home::kObjectList).U32(0).U32(0).Finish());
    EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnSaveGiftReturn u:" + Num(result)}));
  }
  HomeFixture f;  // not in a home: the list is not asked for
  f.Deliver(PacketBuilder(Home::kSaveGift).U32(0).Finish());
  EXPECT_TRUE(f.host.sent.empty());
}

TEST(HomeBag, Balance) {
  HomeFixture f;
  // A second value cut to three bytes stores no balance and raises nothing.
  f.Deliver(PacketBuilder(Home::kBalance).U32(100).Zeros(3).Finish());
  EXPECT_FALSE(f.home.LastBalance());
  f.Deliver(PacketBuilder(Home::kBalance).U32(100).U32(0xFFFFFFFF).Finish());
  ASSERT_TRUE(f.home.LastBalance());
  // The full 32-bit value is kept unsigned and appears as 4294967295 in the event.
  EXPECT_EQ(f.home.LastBalance()->second, 0xFFFFFFFFu);
  EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnQueryBalanceReturn u:100 u:4294967295"}));
}

TEST(HomeBag, UnhandledIdsInTheRangeDoNothing) {
  HomeFixture f;
  // Ids beside the handled ones, with 200 zero bytes of body, raise no event and touch no scene.
  for (uint16_t id : {0x1206, 0x1207, 0x1209, 0x120A, 0x1205, 0x12FF}) {
    auto packet = PacketBuilder(id).Zeros(200).Finish();
    f.Deliver(packet);
  }
  EXPECT_TRUE(f.host.events.raised.empty());
  EXPECT_TRUE(f.scene.log.empty());
}
