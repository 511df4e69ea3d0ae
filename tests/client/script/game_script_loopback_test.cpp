// Two clients' logic objects and their script states against the stand-in
// community server: logging in, the friend list and whispers all through
// the game script functions.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/logic/logic.h"
#include "client/script/game_script_interface.h"
#include "platform/clock/clock.h"
#include "tests/client/logic/logic_test_support.h"
#include "tests/support/pump_frames.h"
#include "tools/community-server/im_service.h"
#include "tools/community-server/login_service.h"

using VL3D::Game::CRVIMController;
using VL3D::Game::CRVLogic;
namespace cs = community_server;

namespace {

// The user ids the login service gives alice and bob. The IM friend lists and the whisper targets
// below use the same numbers.
constexpr uint32_t kAlice = 1001, kBob = 1002;

// Bundles one logic object, its recorders and its own script state, so two clients can run side by
// side against one server. Each client keeps its own event sequence.
struct Client {
  std::vector<std::string> sequence;
  orv_test::SequencedEvents events{sequence};
  orv_test::RecordingEnvironment env{sequence};
  platform::FakeClock clock;
  std::unique_ptr<CRVLogic> logic;
  lua_State* L = nullptr;

  explicit Client(uint16_t port) {
    logic = std::make_unique<CRVLogic>(events, env, clock);
    logic->SetServer("127.0.0.1", port);
    // The same pair the fixture gives the login service as versionPair "1.0,2.0".
    logic->SetClientVersionPair({"1.0", "2.0"});
    logic->Start();
    L = luaL_newstate();
    luaL_openlibs(L);
    VL3D::Game::RegisterGameScriptInterface(L, *logic);
  }
  ~Client() {
    // The script state is closed before the logic stops, the reverse of the order in which they
    // were built.
    lua_close(L);
    logic->Stop();
  }
  std::string Run(const std::string& chunk) {
    // Returns "" on success. Otherwise it returns the error text and pops it, so the stack stays
    // balanced.
    if (luaL_dostring(L, chunk.c_str()) == 0) return "";
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return error;
  }
  std::string Global(const char* name) {
    lua_getglobal(L, name);
    // lua_isstring accepts numbers, so an id reads back as "1001". Any other type reads as "nil".
    std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "nil";
    lua_pop(L, 1);
    return text;
  }
  void Frame() { logic->UpdateNetwork(0.0f); }
};

class GameScriptLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    cs::LoginConfig login;
    login.versionPair = "1.0,2.0";
    login.users = {{"alice", "a", kAlice}, {"bob", "b", kBob}};
    cs::InstallLoginService(server, login);
    cs::ImConfig im;
    im.friends[kAlice] = {kBob};
    im.friends[kBob] = {kAlice};
    imService = cs::InstallImService(server, im);
    // The derived fixture sets this before calling this SetUp. The handler is registered after the
    // IM service, so kLogin packets are stored rather than answered.
    if (holdImLogins) {
      // IM logins wait until the test lets them through (ReleaseImLogins).
      server.Handle(VL3D::Game::Im::kLogin,
                    [this](cs::Session& session, const uint8_t* packet, uint16_t length) {
                      // The session id is kept with a copy of the packet bytes, so ReleaseImLogins
                      // can replay each login to the session it came from.
                      heldImLogins.push_back({session.Id(), cs::Bytes(packet, packet + length)});
                    });
    }
    ASSERT_TRUE(server.Start());
    alice = std::make_unique<Client>(server.Port());
    bob = std::make_unique<Client>(server.Port());
  }
  bool Pump(const std::function<bool()>& done) {
    return orv_test::PumpUntil(done, [this] {
      // Each pump step runs one network frame on both clients, since a whisper needs both the
      // sender and the receiver to make progress.
      for (Client* c : {alice.get(), bob.get()}) c->Frame();
    });
  }
  bool LogIn(Client& c, const char* name, const char* password) {
    std::string call = std::string("RV_Login_Go(0, \"") + name + "\", \"" + password + "\", 0)";
    if (!c.Run(call).empty()) return false;
    // Login counts as done only once the IM controller reaches kLoggedIn, not at the login event,
    // because whispers need the IM login.
    return Pump([&] { return c.logic->IMController().ImState() == CRVIMController::kLoggedIn; });
  }

  void ReleaseImLogins() {
    server.ForEachSession([this](cs::Session& session) {
      for (const auto& [sessionId, packet] : heldImLogins) {
        // Each held login is handed to the IM service with its own session, as though it had just
        // arrived.
        if (sessionId == session.Id()) imService->OnImLogin(session, packet.data(), packet.size());
      }
    });
  }

  cs::CommunityServer server;
  std::shared_ptr<cs::ImService> imService;
  bool holdImLogins = false;
  std::vector<std::pair<uint32_t, cs::Bytes>> heldImLogins;  // server thread
  std::unique_ptr<Client> alice, bob;
};

class GameScriptLoopbackHeldImLogin : public GameScriptLoopback {
 protected:
  void SetUp() override {
    // Must be set before the base SetUp, which reads it when installing the handlers.
    holdImLogins = true;
    GameScriptLoopback::SetUp();
  }
};

TEST_F(GameScriptLoopback, LoginFriendListAndWhispersThroughScripts) {
  ASSERT_TRUE(LogIn(*alice, "alice", "a"));
  ASSERT_TRUE(LogIn(*bob, "bob", "b"));
  // Both clients are logged in, so the id and name come from alice's login result.
  ASSERT_EQ(alice->Run("id = GetUserID(); name = GetUserName()"), "");
  EXPECT_EQ(alice->Global("id"), "1001");
  EXPECT_EQ(alice->Global("name"), "alice") << "the name the login result carries";

  // The friend list arrives some frames after the IM login, so the test waits for bob to appear
  // before reading it through the script.
  ASSERT_TRUE(Pump([&] { return alice->logic->IMController().FriendList().count(kBob) != 0; }));
  ASSERT_EQ(alice->Run(R"(
    local list, count = GetFriendList()
    friends = count .. ":" .. list[1].uid
  )"),
            "");
  EXPECT_EQ(alice->Global("friends"), "1:1002");

  // An empty text, a missing target and a target that is not a whole user
  // id in range send nothing (wrapped or cut, the last two would reach bob);
  // the good one arrives.
  ASSERT_EQ(alice->Run(R"(
    SendWhisper(1002, 0, ""); SendWhisper("x", 0, "no")
    SendWhisper(0 / 0, 0, "nan"); SendWhisper(1 / 0, 0, "inf"); SendWhisper(string.rep("9", 100000), 0, "huge")
    SendWhisper(-1, 0, "negative"); SendWhisper(4294967296 + 1002, 0, "wrapped"); SendWhisper(1002.5, 0, "cut")
    SendWhisper(1002, 0, "hi bob"))"),
            "");
  // Waits for at least one arrival and then checks for exactly one, so any of the refused whispers
  // would show up as an extra arrival.
  ASSERT_TRUE(Pump([&] { return bob->events.Count("OnWhisperArrive") >= 1; }));
  EXPECT_EQ(bob->events.Count("OnWhisperArrive"), 1u);
  EXPECT_EQ(bob->events.LastArgs("OnWhisperArrive"), (std::vector<std::string>{"d:1001", "d:0", "s:hi bob"}));
  // The target is read from the last three arguments.
  ASSERT_EQ(bob->Run(R"(SendWhisper("ignored", 1001, 0, "hi alice"))"), "");
  ASSERT_TRUE(Pump([&] { return alice->events.Count("OnWhisperArrive") == 1; }));
  EXPECT_EQ(alice->events.LastArgs("OnWhisperArrive"),
            (std::vector<std::string>{"d:1002", "d:0", "s:hi alice"}));
}

TEST_F(GameScriptLoopbackHeldImLogin, AWhisperBeforeTheImLoginIsNotSent) {
  // The login starts, but the server holds the IM login, leaving the IM state at kLoginSent.
  ASSERT_EQ(alice->Run(R"(RV_Login_Go(0, "alice", "a", 0))"), "");
  ASSERT_TRUE(Pump([&] { return server.Received(VL3D::Game::Im::kLogin).size() == 1; }));
  ASSERT_EQ(alice->logic->LoginState(), 2u);
  ASSERT_EQ(alice->logic->IMController().ImState(), CRVIMController::kLoginSent);
  // The early whisper raises no script error. That it was not sent is shown by the first kWhisper
  // packet checked below.
  ASSERT_EQ(alice->Run(R"(SendWhisper(1002, 0, "too early"))"), "");

  ReleaseImLogins();
  ASSERT_TRUE(Pump([&] { return alice->logic->IMController().ImState() == CRVIMController::kLoggedIn; }));
  ASSERT_EQ(alice->Run(R"(SendWhisper(1002, 0, "in time"))"), "");
  ASSERT_TRUE(Pump([&] { return !server.Received(VL3D::Game::Im::kWhisper).empty(); }));
  // Packets arrive in order: a whisper sent before the IM login would be first.
  const cs::Bytes first = server.Received(VL3D::Game::Im::kWhisper).front();
  // The whisper text follows a fixed-size header, so it is read from kWhisperHeaderSize to the end
  // of the packet.
  const std::string text(first.begin() + VL3D::Game::Im::kWhisperHeaderSize, first.end());
  EXPECT_EQ(text, "in time");
}

}  // namespace
