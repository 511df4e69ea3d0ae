// Two clients' logic objects against one stand-in community server on
// loopback: the IM login with the lists the server keeps, whispers relayed
// between them, friendship made and ended through the server, presence.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "client/logic/logic.h"
#include "tests/client/logic/logic_client.h"
#include "tests/support/community_stand_in.h"
#include "tests/support/pump_frames.h"

using VL3D::Game::CRVIMController;
namespace cs = community_server;

namespace {

constexpr uint32_t kAlice = 1001, kBob = 1002, kCarol = 1003;

// A client's logic object that logs in when the test says.
struct Client : orv_test::LogicClient {
  explicit Client(uint16_t port) : LogicClient(port, "", "") {}
};

class ImLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    standIn.imConfig.friends[kAlice] = {kCarol};
    standIn.imConfig.friends[kCarol] = {kAlice};
    standIn.imConfig.blackLists[kBob] = {kCarol};
    ASSERT_TRUE(standIn.Start());
    service = standIn.im;
    alice = std::make_unique<Client>(standIn.Port());
    bob = std::make_unique<Client>(standIn.Port());
  }

  // Frames of both clients until done() or the hang guard.
  bool Pump(const std::function<bool()>& done) {
    return orv_test::PumpUntil(done, [this] {
      for (Client* c : {alice.get(), bob.get()}) c->Frame();
    });
  }
  bool LogIn(Client& c, const char* name, const char* password) {
    c.logic->LoginController().LoginGo(0, name, password, 0);
    return Pump([&] { return c.Im().ImState() == CRVIMController::kLoggedIn; });
  }

  orv::test::CommunityStandIn standIn{{{"alice", "a", kAlice}, {"bob", "b", kBob}, {"carol", "c", kCarol}}};
  std::shared_ptr<cs::ImService> service;
  std::unique_ptr<Client> alice, bob;
};

using List = CRVIMController::UserList;

TEST_F(ImLoopback, LoginCarriesTheListsTheServerKeeps) {
  ASSERT_TRUE(LogIn(*alice, "alice", "a"));
  ASSERT_TRUE(LogIn(*bob, "bob", "b"));
  EXPECT_EQ(alice->Im().FriendList(), (List{{kCarol, 6}}));
  EXPECT_TRUE(alice->Im().BlackList().empty());
  EXPECT_TRUE(bob->Im().FriendList().empty());
  EXPECT_EQ(bob->Im().BlackList(), (List{{kCarol, 6}}));
  EXPECT_EQ(alice->events.Count("OnIMLoginOK"), 1);
}

TEST_F(ImLoopback, WhisperArrivesAtTheOtherClientWithSenderAndText) {
  ASSERT_TRUE(LogIn(*alice, "alice", "a"));
  ASSERT_TRUE(LogIn(*bob, "bob", "b"));
  ASSERT_TRUE(alice->Im().SendWhisper(kBob, "hello bob"));
  ASSERT_TRUE(Pump([&] { return bob->events.Count("OnWhisperArrive") == 1; }));
  EXPECT_EQ(bob->events.LastArgs("OnWhisperArrive"),
            (std::vector<std::string>{"d:1001", "d:0", "s:hello bob"}));

  // The longest whisper goes through whole; the answer comes back the other way.
  std::string longest(8192, 'x');
  ASSERT_TRUE(bob->Im().SendWhisper(kAlice, longest.c_str()));
  ASSERT_TRUE(Pump([&] { return alice->events.Count("OnWhisperArrive") == 1; }));
  EXPECT_EQ(alice->events.LastArgs("OnWhisperArrive"),
            (std::vector<std::string>{"d:1002", "d:0", "s:" + longest}));
  EXPECT_EQ(alice->events.Count("OnWhisperArrive"), 1);
}

TEST_F(ImLoopback, AddingAndRemovingAFriendUpdatesBothLists) {
  ASSERT_TRUE(LogIn(*alice, "alice", "a"));
  ASSERT_TRUE(LogIn(*bob, "bob", "b"));
  // The UI script adds the friend when told the invitation was accepted.
  alice->events.onRaise = [&](const std::string& name) {
    if (name == "OnInviteOKAndAddYou") alice->Im().InsertFriend(kBob, 6);
  };

  service->Invite(kAlice, kBob, "be my friend");
  ASSERT_TRUE(Pump([&] { return bob->events.Count("OnInviteArrive") == 1; }));
  EXPECT_EQ(bob->events.LastArgs("OnInviteArrive"), (std::vector<std::string>{"d:1001", "s:be my friend"}));
  service->AcceptInvitation(kAlice, kBob);
  ASSERT_TRUE(Pump([&] {
    return bob->events.Count("OnValidInviteReturn") == 1 && alice->events.Count("OnInviteOKAndAddYou") == 1;
  }));
  EXPECT_EQ(bob->Im().FriendList(), (List{{kAlice, 6}}));
  EXPECT_EQ(alice->Im().FriendList(), (List{{kCarol, 6}, {kBob, 6}}));
  // The server keeps the friendship: a new IM login brings the same lists.
  alice->Im().Login(0);
  bob->Im().Login(0);
  ASSERT_TRUE(
      Pump([&] { return alice->events.Count("OnIMLoginOK") == 2 && bob->events.Count("OnIMLoginOK") == 2; }));
  EXPECT_EQ(bob->Im().FriendList().count(kAlice), 1u);
  EXPECT_EQ(alice->Im().FriendList().count(kBob), 1u);
  EXPECT_EQ(alice->Im().FriendList().size(), 2u);

  // Presence: bob's state change reaches his new friend.
  ASSERT_TRUE(bob->Im().ChangeState(3));
  ASSERT_TRUE(Pump([&] { return alice->Im().FriendList().at(kBob) == 3; }));

  service->RemoveFriend(kAlice, kBob);
  ASSERT_TRUE(Pump([&] {
    return alice->events.Count("OnDelFriendReturn") == 1 && bob->events.Count("OnFriendDelSelf") == 1;
  }));
  EXPECT_EQ(alice->Im().FriendList(), (List{{kCarol, 6}}));
  EXPECT_TRUE(bob->Im().FriendList().empty());
}

TEST_F(ImLoopback, PresenceOfFriendsComingAndGoing) {
  ASSERT_TRUE(LogIn(*alice, "alice", "a"));
  Client carol(standIn.Port());
  carol.logic->LoginController().LoginGo(0, "carol", "c", 0);
  ASSERT_TRUE(Pump([&] {
    carol.Frame();
    return alice->events.Count("OnUserStateChanged") == 1 && carol.events.Count("OnUserStateChanged") == 1;
  }));
  // Each hears of the other: alice of carol coming online, carol of alice already there.
  EXPECT_EQ(alice->events.LastArgs("OnUserStateChanged"), (std::vector<std::string>{"d:1003", "d:1"}));
  EXPECT_EQ(carol.events.LastArgs("OnUserStateChanged"), (std::vector<std::string>{"d:1001", "d:1"}));
  EXPECT_EQ(alice->Im().FriendList().at(kCarol), 1u);

  SocketClientClose(carol.logic->Socket());
  ASSERT_TRUE(Pump([&] { return alice->Im().FriendList().at(kCarol) == cs::kOffline; }));
}

TEST_F(ImLoopback, BlackListedSenderIsNotRelayed) {
  ASSERT_TRUE(LogIn(*bob, "bob", "b"));
  Client carol(standIn.Port());
  carol.logic->LoginController().LoginGo(0, "carol", "c", 0);
  ASSERT_TRUE(Pump([&] {
    carol.Frame();
    return carol.Im().ImState() == CRVIMController::kLoggedIn;
  }));
  ASSERT_TRUE(carol.Im().SendWhisper(kBob, "blocked"));
  ASSERT_TRUE(alice->Im().SendWhisper(kBob, "not logged in"));  // alice never connected
  ASSERT_TRUE(standIn.server.WaitForPackets(0x100, 1, 2000));
  for (int i = 0; i < 50; ++i) {
    carol.Frame();
    bob->Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(bob->events.Count("OnWhisperArrive"), 0);
}

}  // namespace
