// Two clients against one stand-in community server on loopback. Each is the
// client's logic object as the client wires it (it logs in, routes packets
// to the IM controller, which asks to enter homes, and to the home
// controller) with the home controller over a recording scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "client/home/home_decoration.h"
#include "client/im/im_controller.h"
#include "tests/client/home/home_test_support.h"
#include "tests/client/logic/logic_client.h"
#include "tests/support/community_stand_in.h"
#include "tests/support/pump_frames.h"
#include "tools/community-server/home_places.h"
#include "tools/community-server/home_service.h"

namespace cs = community_server;
using namespace orv_test;
using VL3D::Game::CRVIMController;
using VL3D::Game::GoodsEntry;

namespace {

constexpr uint32_t kAlice = 1001, kBob = 1002;
// A client's logic object (login, IM and home controllers, its own packet
// routing) with the home controller over a recording scene.
class LoopbackClient {
 public:
  LoopbackClient(uint16_t port, const std::string& name, const std::string& password)
      : client_(port, name, password, &scene, &clock),
        im(client_.Im()),
        home(*client_.home),
        events(client_.events) {}

  void Frame() { client_.Frame(); }
  bool Connected() const { return client_.Connected(); }
  HRESULT Send(const void* packet, uint32_t length) const { return client_.Send(packet, length); }

  int Count(const std::string& name) const { return events.Count(name); }
  std::string Last(const std::string& name) const {
    std::string line;
    for (const std::string& l : EventLines(events))
      if (l.compare(0, name.size() + 1, name + " ") == 0 || l == name) line = l;
    return line;
  }

  RecordingScene scene;
  platform::FakeClock clock;

 private:
  LogicClient client_;

 public:
  CRVIMController& im;
  VL3D::Game::CRVHSController& home;
  RecordingEvents& events;
};

class HomeLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    standIn.server.SetLog([this](const std::string& line) {
      std::lock_guard lock(logMutex);
      log.push_back(line);
    });
    standIn.homeConfig.homes[kBob] = {cs::MakeDecoration(3, 0, 4), "pet's name?", "rex"};
    ASSERT_TRUE(standIn.Start());
    alice = std::make_unique<LoopbackClient>(standIn.Port(), "alice", "a");
    bob = std::make_unique<LoopbackClient>(standIn.Port(), "bob", "b");
    ASSERT_TRUE(Pump([&] { return Ready(*alice) && Ready(*bob); }));
  }

  static bool Ready(const LoopbackClient& c) { return c.im.ImState() == CRVIMController::kLoggedIn; }

  // Frames of both clients until done() or the hang guard.
  bool Pump(const std::function<bool()>& done) {
    return orv_test::PumpUntil(done, [this] {
      for (LoopbackClient* c : {alice.get(), bob.get()})
        if (c) c->Frame();
    });
  }

  // Both in alice's home; events cleared.
  void BothInAlicesHome() {
    ASSERT_TRUE(alice->im.EnterHome(kAlice, ""));
    ASSERT_TRUE(Pump([&] { return alice->Count("OnUserEnterHome") == 1; }));
    ASSERT_TRUE(bob->im.EnterHome(kAlice, ""));
    ASSERT_TRUE(
        Pump([&] { return alice->Count("OnUserEnterHome") == 2 && bob->Count("OnUserEnterHome") == 1; }));
    alice->events.raised.clear();
    bob->events.raised.clear();
  }

  // Alice in her home, seated on the sofa's first seat.
  void AliceOnTheSofa() {
    ASSERT_TRUE(alice->im.EnterHome(kAlice, ""));
    ASSERT_TRUE(Pump([&] { return alice->Count("OnUserEnterHome") == 1; }));
    alice->home.OnClickFurniture(&sofaSeat);
    ASSERT_TRUE(Pump([&] { return SceneSaw(*alice, "local.Sit 3 65539"); }));
  }
  static bool SceneSaw(const LoopbackClient& c, const std::string& line) {
    return std::count(c.scene.log.begin(), c.scene.log.end(), line) > 0;
  }

  // How many lines of the server's log match `pattern`, in which "..."
  // stands for any text.
  size_t Logged(const std::string& pattern) {
    std::lock_guard lock(logMutex);
    return std::count_if(log.begin(), log.end(),
                         [&](const std::string& line) { return Matches(pattern, line); });
  }
  static bool Matches(const std::string& pattern, const std::string& line) {
    const size_t dots = pattern.find("...");
    if (dots == std::string::npos) return pattern == line;
    if (line.compare(0, dots, pattern, 0, dots) != 0) return false;
    const std::string rest = pattern.substr(dots + 3);
    for (size_t at = dots; at <= line.size(); ++at) {
      if (Matches(rest, line.substr(at))) return true;
    }
    return false;
  }

  // The log outlives the stand-in, whose thread writes to it until it stops.
  std::mutex logMutex;
  std::vector<std::string> log;
  orv::test::CommunityStandIn standIn{{{"alice", "a", kAlice}, {"bob", "b", kBob}}};
  std::unique_ptr<LoopbackClient> alice, bob;
  const VL3D::Game::FurnitureInfo sofa{3, 3, 180002, "sofa"};
  const VL3D::Game::FurnitureClick sofaSeat{1, &sofa, "attach_haunch_1"};
};

TEST_F(HomeLoopback, AHomeEnteredByBothShowsEachOther) {
  ASSERT_TRUE(alice->im.EnterHome(kAlice, ""));
  ASSERT_TRUE(Pump([&] { return alice->Count("OnUserEnterHome") == 1; }));
  EXPECT_EQ(alice->home.CurrentHomeId(), kAlice);
  EXPECT_EQ(alice->Last("OnEnterHomeOK"), "OnEnterHomeOK u:1001");
  EXPECT_TRUE(alice->scene.ContainsAvatar(*alice->home.LocalAvatar())) << "her own avatar is set up";
  EXPECT_TRUE(alice->home.GetUserListInHome().empty());

  ASSERT_TRUE(bob->im.EnterHome(kAlice, ""));
  ASSERT_TRUE(
      Pump([&] { return alice->Count("OnUserEnterHome") == 2 && bob->Count("OnUserEnterHome") == 1; }));
  EXPECT_EQ(bob->home.CurrentHomeId(), kAlice);
  EXPECT_EQ(bob->home.GetUserListInHome(), std::vector<uint32_t>{kAlice});
  EXPECT_EQ(alice->home.GetUserListInHome(), std::vector<uint32_t>{kBob});
  EXPECT_EQ(alice->Last("OnUserEnterHome"), "OnUserEnterHome d:1002");

  // Bob goes home: alice sees him leave.
  ASSERT_TRUE(bob->im.EnterHome(kBob, "rex"));
  // Alice hears of the leave and bob of his own home on two connections:
  // either may come first.
  ASSERT_TRUE(
      Pump([&] { return alice->Count("OnUserLeaveHome") == 1 && bob->home.CurrentHomeId() == kBob; }));
  EXPECT_EQ(alice->Last("OnUserLeaveHome"), "OnUserLeaveHome d:1002");
  EXPECT_TRUE(alice->home.GetUserListInHome().empty());
  EXPECT_EQ(bob->home.CurrentHomeId(), kBob);
  EXPECT_TRUE(bob->home.GetUserListInHome().empty());
}

TEST_F(HomeLoopback, ChatMovementEmotionAndSittingAreRelayed) {
  BothInAlicesHome();
  EXPECT_STREQ(bob->home.SendHomeMessage(4, 5, "Hello Alice"), "ok");
  ASSERT_TRUE(Pump(
      [&] { return alice->Count("OnHomeMessageArrive") == 1 && bob->Count("OnHomeMessageArrive") == 1; }));
  EXPECT_EQ(alice->Last("OnHomeMessageArrive"), "OnHomeMessageArrive u:1002 u:4 u:5 u:0 s:[Hello Alice]");
  EXPECT_EQ(bob->Last("OnHomeMessageArrive"), alice->Last("OnHomeMessageArrive"));

  // What the local avatar's dispatcher reports: a walk forward starts.
  ASSERT_TRUE(alice->home.SendMovement(10, true, {1, 0, 2}, {0, 0, 1}));
  alice->home.DoHomeEmotion(0, "wave");
  alice->home.OnClickFurniture(nullptr);  // nothing
  VL3D::Game::FurnitureInfo chair{9, 4, 5001, "chair"};
  VL3D::Game::FurnitureClick click{1, &chair, "attach_haunch_2"};
  alice->home.OnClickFurniture(&click);

  RecordingAvatar* aliceAtBob = static_cast<RecordingAvatar*>(bob->home.FindAvatar(kAlice));
  ASSERT_NE(aliceAtBob, nullptr);
  auto seen = [&](const std::string& line) {
    return std::count(bob->scene.log.begin(), bob->scene.log.end(), line) > 0;
  };
  ASSERT_TRUE(Pump([&] { return seen("u1001.Sit 9 131076"); }));
  EXPECT_TRUE(seen("u1001.SetPositionAndFacing (1,0,2) (0,0,1)"));
  EXPECT_TRUE(seen("u1001.WalkForward"));
  EXPECT_TRUE(seen("u1001.PlayAction wave"));
  // The sitter's own avatar sits when the server answers.
  ASSERT_TRUE(Pump([&] {
    return std::count(alice->scene.log.begin(), alice->scene.log.end(), "local.Sit 9 131076") > 0;
  }));
}

// Whoever enters later is set up as the others are now: a seated user
// seated on the seat, one who got up standing; and every newcomer gets a
// place of its own beside those who stand at the start point.
TEST_F(HomeLoopback, AUserWhoEntersLaterSeesTheOthersAsTheyAre) {
  ASSERT_NO_FATAL_FAILURE(AliceOnTheSofa());
  ASSERT_TRUE(bob->im.EnterHome(kAlice, ""));
  ASSERT_TRUE(Pump([&] { return bob->Count("OnEnterHomeOK") == 1; }));
  const auto* aliceAtBob = static_cast<RecordingAvatar*>(bob->home.FindAvatar(kAlice));
  ASSERT_NE(aliceAtBob, nullptr);
  EXPECT_EQ(aliceAtBob->setUp.p3, Home::kSit);
  EXPECT_EQ(aliceAtBob->setUp.p4, 3u);
  EXPECT_EQ(aliceAtBob->setUp.p5, 65539u);

  // Alice gets up (a movement starts) and stands at the start point; bob
  // enters again: alice stands, and bob is put beside her.
  const VL3D::Game::Float3 start =
      VL3D::Game::ReadHomeDecoration(cs::MakeDemoDecoration().data(), cs::MakeDemoDecoration().size())
          .homePosition;
  ASSERT_TRUE(alice->home.SendMovement(11, true, start, {0, 0, 1}));
  ASSERT_TRUE(alice->home.SendMovement(11, false, start, {0, 0, 1}));
  // The server handles them before bob's next request, on its one thread.
  ASSERT_TRUE(Pump([&] { return standIn.server.Received(Home::kMove).size() == 2; }));
  ASSERT_TRUE(bob->im.EnterHome(kAlice, ""));
  ASSERT_TRUE(Pump([&] { return bob->Count("OnEnterHomeOK") == 2 && bob->Count("OnUserEnterHome") == 2; }));
  aliceAtBob = static_cast<RecordingAvatar*>(bob->home.FindAvatar(kAlice));
  ASSERT_NE(aliceAtBob, nullptr);
  EXPECT_EQ(aliceAtBob->setUp.p3 + aliceAtBob->setUp.p4 + aliceAtBob->setUp.p5, 0u) << "standing";
  EXPECT_EQ(aliceAtBob->setUp.position, start);
  const auto* bobAtAlice = static_cast<RecordingAvatar*>(alice->home.FindAvatar(kBob));
  ASSERT_NE(bobAtAlice, nullptr);
  const VL3D::Game::Float3 bobAt = bobAtAlice->setUp.position;
  EXPECT_GE(std::hypot(bobAt.x - start.x, bobAt.z - start.z), cs::kAvatarSpacing) << Vec(bobAt);
  EXPECT_LE(std::hypot(bobAt.x - start.x, bobAt.z - start.z), 2 * cs::kAvatarSpacing) << Vec(bobAt);
}

// A seated user who goes through the teleporter has left the seat for
// everyone: one who enters later sees her standing at the portal, and the
// seat is free to sit on.
TEST_F(HomeLoopback, AUserWhoTeleportsFromASeatLeavesItFree) {
  ASSERT_NO_FATAL_FAILURE(AliceOnTheSofa());
  alice->scene.startPoint = {130, 0, -140};
  const size_t movesBefore = standIn.server.Received(Home::kMove).size();
  ASSERT_TRUE(alice->home.UseTeleporter(0));
  // The server handles what she sent, up to the stop that ends it, before
  // bob's request, on its one thread.
  ASSERT_TRUE(Pump([&] {
    const std::vector<cs::Bytes> moves = standIn.server.Received(Home::kMove);
    // Byte 15 is the top byte of the movement code, whose bit 31 marks a start.
    return moves.size() > movesBefore && moves.back().size() == 40 && (moves.back()[15] & 0x80) == 0;
  }));

  ASSERT_TRUE(bob->im.EnterHome(kAlice, ""));
  ASSERT_TRUE(Pump([&] { return bob->Count("OnEnterHomeOK") == 1; }));
  const auto* aliceAtBob = static_cast<RecordingAvatar*>(bob->home.FindAvatar(kAlice));
  ASSERT_NE(aliceAtBob, nullptr);
  EXPECT_EQ(aliceAtBob->setUp.p3 + aliceAtBob->setUp.p4 + aliceAtBob->setUp.p5, 0u) << "standing";
  EXPECT_EQ(aliceAtBob->setUp.position, alice->scene.startPoint);
  bob->events.raised.clear();
  bob->home.OnClickFurniture(&sofaSeat);
  ASSERT_TRUE(Pump([&] { return bob->Count("OnSeatTaken") > 0 || SceneSaw(*bob, "local.Sit 3 65539"); }));
  EXPECT_EQ(bob->Count("OnSeatTaken"), 0) << bob->Last("OnSeatTaken");
}

TEST_F(HomeLoopback, DecorationsChangeForTheOthersInTheHome) {
  BothInAlicesHome();
  uint32_t values[3] = {7, 8, 9};
  ASSERT_TRUE(alice->home.RequestSaveMyDeco(values, 3));
  auto redecorated = cs::MakeDecoration(0.05f, 0, 7);
  ASSERT_TRUE(bob->home.SendHomeDecoration(redecorated.data(), 56));  // not his home
  ASSERT_TRUE(alice->home.SendHomeDecoration(redecorated.data(), 56));
  ASSERT_TRUE(Pump([&] {
    return bob->Count("OnHomeDecoChangeReturn") == 1 && alice->Count("OnHomeDecoChangeReturn") == 1 &&
           bob->Count("OnThisHomeDecoChanged") == 1;
  }));
  EXPECT_EQ(bob->Last("OnHomeDecoChangeReturn"), "OnHomeDecoChangeReturn u:1");
  EXPECT_EQ(alice->Last("OnHomeDecoChangeReturn"), "OnHomeDecoChangeReturn u:0");
  // The server keeps the list as the home's decoration: the teleporter's
  // place is where visitors appear.
  const auto& built = bob->scene.built.back();
  EXPECT_EQ(VL3D::Game::ReadHomeDecoration(built.data(), built.size()).homePosition,
            (VL3D::Game::Float3{0.05f, 0, 7}));
  auto* aliceAtBob = static_cast<RecordingAvatar*>(bob->home.FindAvatar(kAlice));
  ASSERT_NE(aliceAtBob, nullptr);
  EXPECT_EQ(aliceAtBob->decoration, (std::vector<uint32_t>{7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(std::count(bob->scene.log.begin(), bob->scene.log.end(), "u1001.ResetToPoint (0.05,0,7) (0,0,1)"),
            1);
  EXPECT_EQ(alice->Count("OnThisHomeDecoChanged"), 0);
}

TEST_F(HomeLoopback, BuyingPresentsGiftsAndBalance) {
  BothInAlicesHome();
  ASSERT_TRUE(alice->home.RequestBagList(0));
  ASSERT_TRUE(bob->home.RequestBagList(0));
  ASSERT_TRUE(alice->home.QueryBalance());
  ASSERT_TRUE(Pump([&] {
    return alice->Count("OnObjectListReturn") == 1 && bob->Count("OnObjectListReturn") == 1 &&
           alice->Count("OnQueryBalanceReturn") == 1;
  }));
  EXPECT_EQ(alice->Last("OnQueryBalanceReturn"), "OnQueryBalanceReturn u:1000 u:0");
  EXPECT_TRUE(alice->home.Objects().empty());

  const GoodsEntry two[] = {{5001, 2, 0}, {5003, 1, 0}};
  ASSERT_TRUE(alice->home.BuyObject("for me", two, 2));
  ASSERT_TRUE(Pump([&] { return alice->Count("OnBuyObjectReturn") == 1; }));
  EXPECT_EQ(alice->Last("OnBuyObjectReturn"), "OnBuyObjectReturn u:0 u:760 u:2");
  ASSERT_EQ(alice->home.Objects().size(), 2u);
  EXPECT_EQ(alice->home.Objects().begin()->second.goodsId, 5001u);
  EXPECT_EQ(alice->home.Objects().begin()->second.count, 2u);
  EXPECT_EQ(alice->home.Objects().begin()->second.buyUser, "alice");

  const GoodsEntry tooMuch[] = {{5002, 4, 0}};
  ASSERT_TRUE(alice->home.BuyObject("", tooMuch, 1));
  ASSERT_TRUE(Pump([&] { return alice->Count("OnBuyObjectReturn") == 2; }));
  EXPECT_EQ(alice->Last("OnBuyObjectReturn"), "OnBuyObjectReturn u:2");

  const GoodsEntry gift[] = {{5002, 1, 0}};
  ASSERT_TRUE(alice->home.PresentObject(kBob, "for bob", gift, 1));
  ASSERT_TRUE(
      Pump([&] { return alice->Count("OnBuyObjectReturn") == 3 && bob->Count("OnPresentArrive") == 1; }));
  EXPECT_EQ(alice->Last("OnBuyObjectReturn"), "OnBuyObjectReturn u:0 u:510 u:0");
  EXPECT_EQ(alice->home.Objects().size(), 2u) << "the giver's bag is unchanged";
  EXPECT_EQ(bob->Last("OnPresentArrive"), "OnPresentArrive s:alice");
  ASSERT_EQ(bob->home.Objects().size(), 1u);
  EXPECT_EQ(bob->home.Objects().begin()->second.isInGift, 1u);

  ASSERT_TRUE(bob->home.SaveGift());
  ASSERT_TRUE(
      Pump([&] { return bob->Count("OnSaveGiftReturn") == 1 && bob->Count("OnObjectListReturn") == 2; }));
  EXPECT_TRUE(bob->home.ObjectListReceived());
  ASSERT_EQ(bob->home.Objects().size(), 1u);
  EXPECT_EQ(bob->home.Objects().begin()->second.isInGift, 0u);
  EXPECT_FALSE(bob->home.SaveGift()) << "no gift left to save";
}

TEST_F(HomeLoopback, AHomeThatAsksAQuestion) {
  ASSERT_TRUE(alice->im.EnterHome(kBob, ""));
  ASSERT_TRUE(Pump([&] { return alice->Count("OnEnterHomeFailed") == 1; }));
  EXPECT_EQ(alice->Last("OnEnterHomeFailed"), "OnEnterHomeFailed d:1002 s:needanswer s:pet's name?");
  ASSERT_TRUE(alice->im.EnterHome(kBob, "tom"));
  ASSERT_TRUE(Pump([&] { return alice->Count("OnEnterHomeFailed") == 2; }));
  EXPECT_EQ(alice->Last("OnEnterHomeFailed"), "OnEnterHomeFailed d:1002 s:answer_error");
  ASSERT_TRUE(alice->im.EnterHome(kBob, "rex"));
  ASSERT_TRUE(Pump([&] { return alice->Count("OnEnterHomeOK") == 1; }));
  EXPECT_EQ(alice->home.CurrentHomeId(), kBob);
  ASSERT_FALSE(alice->scene.built.empty());
  EXPECT_EQ(alice->scene.built.back(), cs::MakeDecoration(3, 0, 4));
}

TEST_F(HomeLoopback, ADisconnectedUserLeavesTheHome) {
  BothInAlicesHome();
  bob.reset();
  ASSERT_TRUE(Pump([&] { return alice->Count("OnUserLeaveHome") == 1; }));
  EXPECT_EQ(alice->Last("OnUserLeaveHome"), "OnUserLeaveHome d:1002");
  EXPECT_EQ(alice->home.FindAvatar(kBob), nullptr);
}

TEST_F(HomeLoopback, TheServerIgnoresMalformedRequests) {
  BothInAlicesHome();
  const std::vector<uint8_t> bad[] = {
      PacketBuilder(0x100).U32(0).U32(kBob).U32(0).U32(0xFFFFFFFFu).Raw("x").Finish(),  // whisper
      PacketBuilder(Home::kHomeChat).U32(0).U32(1).U32(2).U32(500).Raw("short").Finish(),
      PacketBuilder(Home::kHomeChat).U32(0).U32(1).U32(2).Cut(15),
      PacketBuilder(Home::kBuy).U32(0).U32(1).Zeros(16).U32(1000).Zeros(12).Finish(),
      PacketBuilder(Home::kPresent).U32(0).U32(kBob).U32(1).Zeros(16).U32(2).Zeros(12).Finish(),
      PacketBuilder(Home::kMove).U32(0).Zeros(8).Finish(),
      PacketBuilder(Home::kEmotionOut).U32(0).Finish(),
      PacketBuilder(0x103).U32(0).U32(kAlice).Finish(),
  };
  for (const auto& packet : bad)
    ASSERT_EQ(alice->Send(packet.data(), static_cast<uint32_t>(packet.size())), S_OK);
  EXPECT_STREQ(alice->home.SendHomeMessage(0, 0, "still here"), "ok");
  ASSERT_TRUE(Pump([&] { return bob->Count("OnHomeMessageArrive") == 1; }));
  EXPECT_EQ(bob->Last("OnHomeMessageArrive"), "OnHomeMessageArrive u:1001 u:0 u:0 u:0 s:[still here]");
  EXPECT_EQ(bob->events.raised.size(), 1u) << "nothing else reached bob";
  EXPECT_EQ(alice->Count("OnBuyObjectReturn"), 0);
}

// The server's log: one line for each login, presence change, whisper, home
// entry, decoration save and home chat.
TEST_F(HomeLoopback, TheServerLogsWhatItDoesOneLineEach) {
  EXPECT_EQ(Logged("presence of 1001: online (1)"), 1u);
  ASSERT_TRUE(alice->im.ChangeState(2));
  ASSERT_TRUE(alice->im.SendWhisper(kBob, "hi bob"));
  ASSERT_TRUE(Pump([&] { return bob->Count("OnWhisperArrive") == 1; }));
  BothInAlicesHome();
  EXPECT_STREQ(bob->home.SendHomeMessage(4, 5, "Hello Alice"), "ok");
  auto redecorated = cs::MakeDecoration(0.05f, 0, 7);
  ASSERT_TRUE(bob->home.SendHomeDecoration(redecorated.data(), 56));
  ASSERT_TRUE(alice->home.SendHomeDecoration(redecorated.data(), 56));
  ASSERT_TRUE(Pump([&] { return Logged("user 1001 saved the decoration of the home of 1001 (...") == 1; }));

  size_t logins = 0;
  {
    std::lock_guard lock(logMutex);
    for (const std::string& line : log) logins += line.find(": login of '") != std::string::npos;
  }
  EXPECT_EQ(logins, 2u);
  EXPECT_EQ(Logged("presence of 1001: away (2)"), 1u);
  EXPECT_EQ(Logged("whisper from 1001 to 1002, 6 bytes: delivered"), 1u);
  EXPECT_EQ(Logged("user 1001 entered the home of 1001 (0 others there)"), 1u);
  EXPECT_EQ(Logged("user 1002 entered the home of 1001 (1 others there)"), 1u);
  EXPECT_EQ(Logged("chat of 1002 in the home of 1001, 11 bytes to 1 others"), 1u);
  EXPECT_EQ(Logged("user 1002 may not save the decoration of the home of 1001"), 1u);

  ASSERT_TRUE(alice->im.EnterHome(kBob, "cat"));
  ASSERT_TRUE(Pump([&] { return Logged("user 1001 may not enter the home of 1002: a wrong answer") == 1; }));
  bob.reset();
  ASSERT_TRUE(Pump([&] { return Logged("presence of 1002: offline (0)") == 1; }));
  ASSERT_TRUE(alice->im.SendWhisper(kBob, "gone?"));
  ASSERT_TRUE(
      Pump([&] { return Logged("whisper from 1001 to 1002, 5 bytes: not delivered (not online)") == 1; }));
}

// A user who logs in again from another client keeps the newer connection;
// the older one is closed and the server says so.
TEST_F(HomeLoopback, TheSameUserLoggingInAgainClosesTheOlderConnection) {
  LoopbackClient again(standIn.Port(), "alice", "a");
  auto pumpAll = [&](const std::function<bool()>& done) {
    return orv_test::PumpUntil(done, [&] {
      alice->Frame();
      bob->Frame();
      again.Frame();
    });
  };
  ASSERT_TRUE(pumpAll([&] { return Ready(again) && !alice->Connected(); }));
  EXPECT_EQ(Logged("connection ...: 'alice' (1001) logged in again on connection ..."), 1u);

  // Whispers to her reach the newer client.
  ASSERT_TRUE(bob->im.SendWhisper(kAlice, "which one?"));
  ASSERT_TRUE(pumpAll([&] { return again.Count("OnWhisperArrive") == 1; }));
  EXPECT_EQ(alice->Count("OnWhisperArrive"), 0);
}

}  // namespace
