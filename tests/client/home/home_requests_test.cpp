// The exact bytes of the home requests and the conditions that hold them back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/texts.h"
#include "tests/client/home/home_test_support.h"

using namespace orv_test;
using VL3D::Game::FurnitureClick;
using VL3D::Game::FurnitureInfo;
using VL3D::Game::GoodsEntry;

// The note is cut to its first 15 letters in a 16-byte field; the body is 4+4+16+4 bytes plus ten
// 12-byte entries, 148 in all, and the rest of the 152 is the builder's head.
TEST(HomeRequests, BuyOfTenEntries) {
  HomeFixture f;
  GoodsEntry entries[10];
  for (uint32_t i = 0; i < 10; ++i) entries[i] = {100 + i, i + 1, 30};
  EXPECT_TRUE(f.home.BuyObject("a-note-longer-than-15", entries, 10));
  PacketBuilder expected(Home::kBuy);
  expected.U32(0).U32(1).Text("a-note-longer-t", 16).U32(10);
  for (uint32_t i = 0; i < 10; ++i) expected.U32(100 + i).U32(i + 1).U32(30);
  ASSERT_EQ(f.host.sent.size(), 1u);
  EXPECT_EQ(f.host.sent[0].size(), 152u);
  EXPECT_EQ(f.host.sent[0], expected.Finish());
}

// Zero entries, a null array with a count, and eleven entries are each refused before anything is
// sent.
TEST(HomeRequests, BuyAndPresentRefuseMissingOrTooManyEntries) {
  HomeFixture f;
  GoodsEntry entries[11] = {};
  EXPECT_FALSE(f.home.BuyObject("x", entries, 0));
  EXPECT_FALSE(f.home.BuyObject("x", nullptr, 1));
  EXPECT_FALSE(f.home.BuyObject("x", entries, 11));
  EXPECT_FALSE(f.home.PresentObject(5, "x", entries, 11));
  EXPECT_TRUE(f.host.sent.empty());
}

// A null text becomes 16 zero bytes; the target user (0x55) comes before the entry count.
TEST(HomeRequests, PresentWithoutText) {
  HomeFixture f;
  GoodsEntry entry{7, 8, 9};
  EXPECT_TRUE(f.home.PresentObject(0x55, nullptr, &entry, 1));
  PacketBuilder expected(Home::kPresent);
  expected.U32(0).U32(0x55).U32(1).Zeros(16).U32(1).U32(7).U32(8).U32(9);
  EXPECT_EQ(f.host.sent.at(0), expected.Finish());
}

// The wire keeps 15 letters, but the local avatar plays the full name, and plays it even when the
// send is refused.
TEST(HomeRequests, EmotionNameIsCutAt15AndPlayedLocally) {
  HomeFixture f;
  f.home.DoHomeEmotion(3, "sixteen-letters!");
  EXPECT_EQ(f.host.sent.at(0),
            PacketBuilder(Home::kEmotionOut).U32(0).U32(0).U32(3).Text("sixteen-letters", 16).Finish());
  f.host.connectionState = 1;  // dropped, but the avatar still plays it
  f.home.DoHomeEmotion(3, "dance");
  EXPECT_EQ(f.host.sent.size(), 1u);
  EXPECT_EQ(f.scene.log, (Log{"local.PlayAction sixteen-letters!", "local.PlayAction dance"}));
}

// The seat word puts the number after "attach_haunch_" in the upper 16 bits and the piece's own
// value (4 or 6) in the lower: "attach_haunch_3" on the chair gives (3<<16)|4. The prefix matches
// in any case, a missing number counts as 0, and digits are read up to the first non-digit, so
// "12x" gives 12. The bed case, click kind 2, goes out with state 17 instead of 16.
TEST(HomeRequests, SittingAndLyingOnFurniture) {
  FurnitureInfo chair{0x501, 4, 1234, "chair"};
  FurnitureInfo bed{0x502, 6, 1235, VL3D::Texts::kBed};
  struct Case {
    FurnitureClick click;
    uint32_t state;
    uint32_t object;
    uint32_t seat;
  };
  const Case cases[] = {
      {{1, &chair, "attach_haunch_3"}, 16, 0x501, (3u << 16) | 4},
      {{1, &chair, "ATTACH_HAUNCH"}, 16, 0x501, 4},
      {{1, &chair, "attach_haunch_"}, 16, 0x501, 4},
      {{1, &chair, "attach_haunch_12x"}, 16, 0x501, (12u << 16) | 4},
      {{2, &bed, "attach_haunch_1"}, 17, 0x502, (1u << 16) | 6},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case, so each click starts with no seat held and an empty send list.
    HomeFixture f;
    f.EnterWithUsers();
    f.home.OnClickFurniture(&c.click);
    ASSERT_EQ(f.host.sent.size(), 1u) << c.click.hitPartName;
    PacketBuilder expected(Home::kSitOrLie);
    expected.U32(0).U32(c.state).U32(c.object).U32(c.seat).Zeros(20);
    EXPECT_EQ(f.host.sent[0], expected.Finish()) << c.click.hitPartName;
  }
}

// A wrong or misspelled part, a null part name, click kind 0, a null piece, a null click and a
// click outside a home all send nothing.
TEST(HomeRequests, ClicksThatSendNothing) {
  FurnitureInfo chair{0x501, 4, 1234, "chair"};
  const FurnitureClick clicks[] = {
      {1, &chair, "attach_hand"},      {1, &chair, nullptr},
      {1, &chair, "attach_hauch_1"},   {0, &chair, "attach_haunch_1"},
      {1, nullptr, "attach_haunch_1"},
  };
  HomeFixture f;
  f.EnterWithUsers();
  for (const FurnitureClick& click : clicks) f.home.OnClickFurniture(&click);
  f.home.OnClickFurniture(nullptr);
  EXPECT_TRUE(f.host.sent.empty());
  HomeFixture outside;  // not in a home
  const FurnitureClick sit{1, &chair, "attach_haunch_1"};
  outside.home.OnClickFurniture(&sit);
  EXPECT_TRUE(outside.host.sent.empty());
}

// One body to a seat: a seat another user sits or lies on is refused
// without a request and the scripts hear who holds it; a free seat of the
// same piece, and the seat once its holder stands up, are taken as usual.
TEST(HomeRequests, ASeatAnotherUserHoldsIsNotTaken) {
  FurnitureInfo sofa{0x501, 4, 1234, "sofa"};
  const FurnitureClick held{1, &sofa, "attach_haunch_1"}, free{1, &sofa, "attach_haunch"};
  // (1<<16)|4 is 65540; the event below names the holder 5 and the piece 0x501 as 1281.
  const uint32_t heldSeat = (1u << 16) | 4;
  HomeFixture f;
  f.EnterWithUsers();
  f.Deliver(PacketBuilder(Home::kSitOrLie).U32(5).U32(Home::kSit).U32(0x501).U32(heldSeat).Finish());
  f.Clear();
  f.home.OnClickFurniture(&held);
  // No request goes out for the held seat; only the scripts hear about it.
  EXPECT_TRUE(f.host.sent.empty());
  EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnSeatTaken u:5 u:1281"}));
  f.home.OnClickFurniture(&free);
  ASSERT_EQ(f.host.sent.size(), 1u);

  f.Clear();
  // RecordingAvatar::ResetPose clears its recorded seat, so HoldsSeat no longer matches.
  f.User(5)->ResetPose();  // user 5 stood up
  f.home.OnClickFurniture(&held);
  ASSERT_EQ(f.host.sent.size(), 1u);
  EXPECT_EQ(
      f.host.sent[0],
      PacketBuilder(Home::kSitOrLie).U32(0).U32(Home::kSit).U32(0x501).U32(heldSeat).Zeros(20).Finish());
  // The notice already ended with the free-seat click before Clear, so nothing more is raised
  // here.
  EXPECT_TRUE(f.host.events.raised.empty());
}

// What the scripts said about a taken seat lasts until the user acts again:
// the next walk, steering key, jump, press in the home's picture (whatever it
// meets), click on a piece or trip through the teleporter ends it, once; a key let go, or anything while
// nothing was said, ends nothing.
TEST(HomeRequests, TheNoticeOfATakenSeatEndsWithTheNextAction) {
  FurnitureInfo sofa{0x501, 4, 1234, "sofa"};
  const FurnitureClick held{1, &sofa, "attach_haunch_1"}, free{1, &sofa, "attach_haunch"};
  const struct {
    const char* action;
    std::function<void(HomeFixture&)> act;
    bool ends;
  } cases[] = {
      {"a walk to the floor",
       [](HomeFixture& f) {
         f.home.MoveToPoint({10, 0, 20});
       },
       true},
      {"W pressed", [](HomeFixture& f) { f.home.OnKeyboard(17, true); }, true},
      {"the left arrow pressed", [](HomeFixture& f) { f.home.OnKeyboard(203, true); }, true},
      {"space pressed", [](HomeFixture& f) { f.home.OnKeyboard(57, true); }, true},
      {"W let go", [](HomeFixture& f) { f.home.OnKeyboard(17, false); }, false},
      {"a key that steers nothing", [](HomeFixture& f) { f.home.OnKeyboard(18, true); }, false},
      {"a free seat", [&](HomeFixture& f) { f.home.OnClickFurniture(&free); }, true},
      {"the teleporter", [](HomeFixture& f) { f.home.UseTeleporter(0); }, true},
      {"a press in the picture", [](HomeFixture& f) { f.home.OnScenePress(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    HomeFixture f;
    f.EnterWithUsers();
    // User 5 takes seat (1<<16)|4 of 0x501, the one the held click aims at.
    f.Deliver(PacketBuilder(Home::kSitOrLie).U32(5).U32(Home::kSit).U32(0x501).U32((1u << 16) | 4).Finish());
    c.act(f);  // nothing said yet: nothing ends
    EXPECT_TRUE(f.host.events.raised.empty());
    f.home.OnClickFurniture(&held);
    // Clear drops the OnSeatTaken raised by the click, so only what the action raises is compared.
    f.Clear();
    c.act(f);
    // Acting twice shows the end is raised at most once per notice.
    c.act(f);
    EXPECT_EQ(EventLines(f.host.events),
              c.ends ? std::vector<std::string>{"OnSeatTakenEnd"} : std::vector<std::string>{});
  }
  // Another click on the taken seat ends the notice and says it again.
  HomeFixture f;
  f.EnterWithUsers();
  f.Deliver(PacketBuilder(Home::kSitOrLie).U32(5).U32(Home::kSit).U32(0x501).U32((1u << 16) | 4).Finish());
  f.home.OnClickFurniture(&held);
  f.Clear();
  f.home.OnClickFurniture(&held);
  // The end comes before the repeated notice.
  EXPECT_EQ(EventLines(f.host.events),
            (std::vector<std::string>{"OnSeatTakenEnd", "OnSeatTaken u:5 u:1281"}));
}

// Not in a home, yet kind 3 raises the event, with 0x501 shown as 1281, then the piece's 1234 and
// its name; no seat part is needed.
TEST(HomeRequests, ClickKind3RaisesTheFurnitureEvent) {
  FurnitureInfo chair{0x501, 4, 1234, "chair"};
  HomeFixture f;
  const FurnitureClick click{3, &chair, nullptr};
  f.home.OnClickFurniture(&click);
  EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnClickOnFur u:1281 u:1234 s:chair"}));
}

TEST(HomeRequests, DecorationsBagListGiftAndBalance) {
  HomeFixture f;
  uint32_t values[13] = {1, 2, 3};
  // Thirteen values are refused and three accepted; the local avatar takes the three at once.
  EXPECT_FALSE(f.home.RequestSaveMyDeco(values, 13));
  EXPECT_TRUE(f.home.RequestSaveMyDeco(values, 3));
  EXPECT_EQ(f.Local().decoration, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_TRUE(f.home.SendHomeDecoration(reinterpret_cast<const uint8_t*>("list"), 4));
  // 65524 data bytes plus the two words before them and the 4-byte head make 65536, one past what
  // a 16-bit length holds.
  std::vector<uint8_t> big(0xFFFF - 11);
  EXPECT_FALSE(f.home.SendHomeDecoration(big.data(), static_cast<uint32_t>(big.size())));  // over 16 bits
  EXPECT_FALSE(f.home.RequestBagList(1));                                                  // not in a home
  EXPECT_FALSE(f.home.SaveGift());                                                         // no gift held
  EXPECT_TRUE(f.home.QueryBalance());

  ASSERT_EQ(f.host.sent.size(), 3u);
  // Three values are padded with 36 zero bytes to a 12-word field.
  EXPECT_EQ(f.host.sent[0],
            PacketBuilder(Home::kSaveMyDecoration).U32(0).U32(0).U32(1).U32(2).U32(3).Zeros(36).Finish());
  EXPECT_EQ(f.host.sent[1], PacketBuilder(Home::kHomeDecoration).U32(0).U32(4).Raw("list").Finish());
  // The balance query as raw bytes: a four-byte head and one zero word.
  EXPECT_EQ(f.host.sent[2], (std::vector<uint8_t>{8, 0, 0x1E, 0x12, 0, 0, 0, 0}));

  f.EnterWithUsers();
  EXPECT_TRUE(f.home.RequestBagList(0));
  // One object with gift 1: after it, RequestBagList(0) is refused and SaveGift has a gift to
  // save.
  f.Deliver(ObjectList(Home::kObjectList, {1}, 2, "x", 1));
  EXPECT_FALSE(f.home.RequestBagList(0));  // the list is here already
  EXPECT_TRUE(f.home.RequestBagList(2));
  EXPECT_TRUE(f.home.SaveGift());
  ASSERT_EQ(f.host.sent.size(), 3u);
  EXPECT_EQ(f.host.sent[0], PacketBuilder(Home::kObjectList).U32(0).U32(0).Finish());
  EXPECT_EQ(f.host.sent[1], PacketBuilder(Home::kObjectList).U32(0).U32(2).Finish());
  EXPECT_EQ(f.host.sent[2], PacketBuilder(Home::kSaveGift).U32(0).Finish());
}
