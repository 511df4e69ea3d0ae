/*
 * Drives CRVLoginController through a Fixture whose FakeLoginHost records calls, sent packets and
 * raised events. The host's send gate asks the controller whether authentication info has arrived,
 * so no packet can leave before it. Tests cover the events and id range set up by Start, the
 * checks on the authentication info, when and what LoginGo sends, login results, Reset, and
 * automatic login from the command line.
 */
#include "client/login/login_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/texts.h"
#include "tests/client/login/fake_login_host.h"
#include "tests/support/packet_builder.h"

using orv_test::FakeLoginHost;
using orv_test::PacketBuilder;
using VL3D::Game::CRVLoginController;

namespace {

using Bytes = std::vector<uint8_t>;

// A 4-byte text, 4 raw bytes, then the "client,updater" pair in a 16-byte field; the first
// version-check case calls this 28 bytes, and its 27-byte variant shortens only the last field to
// 15.
Bytes AuthInfo(const std::string& pair, uint16_t id = 1) {
  return PacketBuilder(id).Text("ORVN", 4).Raw(std::string("\x5a\x00\xc3\x11", 4)).Text(pair, 16).Finish();
}

// 44 bytes in all, the length passed to Dispatch by the last LoginResults check; the variant with
// a 31-byte name comes to 43 and is ignored.
Bytes LoginResult(uint32_t result, uint32_t userId, const std::string& name, uint16_t id = 40) {
  return PacketBuilder(id).U32(result).U32(userId).Text(name, 32).Finish();
}

// The gate captures this, so a Fixture must stay where it was built; a copy's gate would still ask
// the original controller.
struct Fixture {
  FakeLoginHost host;
  CRVLoginController login;
  explicit Fixture(std::vector<std::string> args = {}) {
    // The gate is set before Start, so a send made during Start is already gated.
    host.authGate = [this] { return login.AuthReceived(); };
    login.Start(host, args);
  }
  // The length is narrowed to uint16_t, which the packets here fit.
  void Deliver(const Bytes& p) { login.Dispatch(p.data(), static_cast<uint16_t>(p.size())); }
};

}  // namespace

TEST(LoginController, StartCreatesTheLoginEvents) {
  Fixture f;
  for (const char* name : {"OnAuthInfo", "OnLoginOK", "OnLoginFailed", "OnLogout"}) {
    EXPECT_TRUE(f.host.events.created.count(name)) << name;
  }
  EXPECT_EQ(f.login.LowestId(), 1u);
  EXPECT_EQ(f.login.HighestId(), 255u);
  EXPECT_FALSE(f.login.IsAutoLogin());
}

TEST(LoginController, AuthenticationInfoLengthAndVersionCheck) {
  const std::string badVersion =
      std::string("message:") + VL3D::Texts::kServerVersionBad + "|" + VL3D::Texts::kError;
  const struct {
    const char* name;
    Bytes packet;
    VL3D::Game::VersionPair own;
    std::vector<std::string> calls;
    bool accepted;
  } cases[] = {
      {"28 bytes, same pair", AuthInfo("1.0,2.0"), {"1.0", "2.0"}, {}, true},
      {"27 bytes",
       PacketBuilder(1).Text("ORVN", 4).Zeros(4).Text("1.0,2.0", 15).Finish(),
       {"1.0", "2.0"},
       {},
       false},
      {"id 30 is still authentication info", AuthInfo("1.0,2.0", 30), {"1.0", "2.0"}, {}, true},
      {"other updater version",
       AuthInfo("1.0,2.0"),
       {"1.0", "2.1"},
       {"download", "updater-flag", "close"},
       false},
      {"other client version", AuthInfo("1.0,2.0"), {"1.1", "2.0"}, {"updater-flag", "close"}, false},
      {"letter case counts", AuthInfo("1.0a,2.0"), {"1.0A", "2.0"}, {"updater-flag", "close"}, false},
      {"no comma", AuthInfo("1.0"), {"1.0", "2.0"}, {badVersion, "close"}, false},
      {"comma first", AuthInfo(",2.0"), {"1.0", "2.0"}, {badVersion, "close"}, false},
      {"nothing after the comma", AuthInfo("1.0,"), {"1.0", "2.0"}, {badVersion, "close"}, false},
      {"16 bytes without terminator", AuthInfo("1.0.0.0,2.0.0.00"), {"1.0.0.0", "2.0.0.00"}, {}, true},
  };
  // Each case gets a fresh Fixture. With connectionState 2, only the authentication gate could
  // block a send, and sent must still stay empty because nothing called LoginGo.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.host.own = c.own;
    f.host.connectionState = 2;
    f.Deliver(c.packet);
    // A client mismatch gives updater-flag and close; an updater mismatch adds download first. The
    // comparison is case-sensitive ("1.0a" vs "1.0A"). A malformed pair shows the bad-version
    // message instead.
    EXPECT_EQ(f.host.calls, c.calls);
    EXPECT_EQ(f.login.AuthReceived(), c.accepted);
    EXPECT_EQ(f.host.events.Names(),
              c.accepted ? std::vector<std::string>{"OnAuthInfo"} : std::vector<std::string>{});
    EXPECT_TRUE(f.host.sent.empty()) << "no login was requested";
  }
}

TEST(LoginController, LoginBeforeTheAuthenticationInfoConnectsAndSendsOnce) {
  Fixture f;
  f.login.LoginGo(0, "alice", "secret", 3);
  // Not connected yet, so the controller connects; the fake moves straight to state 2.
  EXPECT_EQ(f.host.calls, std::vector<std::string>{"connect"});
  EXPECT_TRUE(f.host.sent.empty()) << "nothing before the authentication info";
  f.Deliver(AuthInfo("1.0,2.0"));
  ASSERT_EQ(f.host.sent.size(), 1u);
  const Bytes& p = f.host.sent[0];
  // Bytes 0–1 hold the length, 2–3 a message id in 32..255, 8 the name, 48 a 32-character text, 84
  // the login option.
  ASSERT_EQ(p.size(), 88u);
  EXPECT_EQ(p[0] | p[1] << 8, 88);
  uint16_t id = static_cast<uint16_t>(p[2] | p[3] << 8);
  EXPECT_GE(id, 32);
  EXPECT_LE(id, 255);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[8])), "alice");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[48]), 32), "4c4216e6edd3b93aea4c789d4e93f72f");
  EXPECT_EQ(p[84], 3);
  EXPECT_EQ(f.login.Credential(), "5eb65d433a752f20d1da4eb86c784c8a");

  // A second matching authentication info gets a second login packet.
  f.Deliver(AuthInfo("1.0,2.0"));
  // Each matching authentication info sends again while a login is requested.
  EXPECT_EQ(f.host.sent.size(), 2u);

  f.Deliver(LoginResult(0, 1001, "alice"));
  EXPECT_EQ(f.login.LoginState(), 2u);
  f.login.LoginGo(0, "bob", "x", 0);
  // In login state 2, LoginGo neither sends nor replaces the stored name.
  EXPECT_EQ(f.host.sent.size(), 2u) << "ignored while logged in";
  EXPECT_EQ(f.login.UserName(), "alice");
}

TEST(LoginController, NamesOfFortyAndFortyOneBytes) {
  Fixture f;
  f.host.connectionState = 2;
  f.Deliver(AuthInfo("1.0,2.0"));
  f.login.LoginGo(0, std::string(41, 'x').c_str(), "pw", 0);
  // A 41-byte name is refused outright and does not even mark a login as requested.
  EXPECT_TRUE(f.host.sent.empty());
  EXPECT_FALSE(f.login.LoginRequested());
  f.login.LoginGo(0, std::string(40, 'y').c_str(), "pw", 0);
  ASSERT_EQ(f.host.sent.size(), 1u) << "sent at once: the authentication info is there";
  // 40 bytes fill the name field with no room for a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f.host.sent[0][8]), 40), std::string(40, 'y'));
  // A null name is ignored, and the count stays at one.
  f.login.LoginGo(0, nullptr, "pw", 0);
  EXPECT_EQ(f.host.sent.size(), 1u);
}

TEST(LoginController, LoginResults) {
  Fixture f;
  f.host.connectionState = 2;
  f.Deliver(AuthInfo("1.0,2.0"));
  f.login.LoginGo(0, "alice", "secret", 5);
  f.host.events.raised.clear();

  f.Deliver(PacketBuilder(40).U32(0).U32(1001).Text("alice", 31).Finish());  // 43 bytes
  // The 43-byte result is ignored, so the state stays 0.
  EXPECT_EQ(f.login.LoginState(), 0u);
  f.Deliver(LoginResult(2, 999, "x"));
  // Result code 2 is a failure: the state stays 0 and OnLoginFailed carries the code as "d:2".
  EXPECT_EQ(f.login.LoginState(), 0u);
  EXPECT_EQ(f.login.UserId(), 0u) << "a failure leaves the user id";
  ASSERT_EQ(f.host.events.raised.size(), 1u);
  EXPECT_EQ(f.host.events.raised[0].name, "OnLoginFailed");
  EXPECT_EQ(f.host.events.raised[0].args, std::vector<std::string>{"d:2"});

  // Id 254 is still a login result, and a 32-byte name is kept whole.
  f.Deliver(LoginResult(0, 1001, std::string(32, 'z'), 254));
  EXPECT_EQ(f.login.LoginState(), 2u);
  EXPECT_EQ(f.login.UserId(), 1001u);
  EXPECT_EQ(f.login.ServerUserName(), std::string(32, 'z'));
  EXPECT_EQ(f.host.events.raised.back().name, "OnLoginOK");
  EXPECT_TRUE(f.host.events.raised.back().args.empty());
  // Success starts the IM login with the option given to LoginGo (5).
  EXPECT_EQ(f.host.calls.back(), "im:5");

  // Id 255 has no handler; 2 never reaches this controller but has none either.
  EXPECT_FALSE(f.login.Dispatch(LoginResult(7, 1, "a", 255).data(), 44));
  // The unhandled packet leaves the logged-in state alone.
  EXPECT_EQ(f.login.LoginState(), 2u);
}

TEST(LoginController, ResetKeepsTheCredentialsOnly) {
  // "acc" with a name and a credential sets automatic mode 'A'; Reset must keep the name and
  // credential, and login option 1.
  Fixture f({"orvine", "acc", "carol", "c0ffee"});
  f.host.connectionState = 2;
  f.Deliver(AuthInfo("1.0,2.0"));
  f.login.StartAutoLogin();
  f.Deliver(LoginResult(0, 77, "carol"));
  f.login.Reset();
  EXPECT_EQ(f.login.LoginState(), 0u);
  EXPECT_FALSE(f.login.AuthReceived());
  EXPECT_FALSE(f.login.LoginRequested());
  EXPECT_EQ(f.login.UserId(), 0u);
  EXPECT_EQ(f.login.AutoLoginMode(), 'N');
  EXPECT_TRUE(f.login.ServerVersionPair().empty());
  EXPECT_EQ(f.login.UserName(), "carol");
  EXPECT_EQ(f.login.Credential(), "c0ffee");
  EXPECT_EQ(f.login.LoginOption(), 1u);
}

// The second argument is matched without regard to case. "acc" needs both the name and the
// credential and cuts them to 40 and 32 bytes. "userid" needs a nonzero number, stored as the
// requested id with an empty name. Anything else, or fewer than four arguments, leaves mode 'N'.
TEST(LoginController, CommandLineAutomaticLogin) {
  const std::string longName(45, 'n');
  const std::string longCredential(40, 'c');
  const struct {
    std::vector<std::string> args;
    char mode;
    std::string name;
    std::string credential;
    uint32_t requestedId;
  } cases[] = {
      {{"orvine", "ACC", "dave", "abc"}, 'A', "dave", "abc", 0},
      {{"orvine", "aCc", longName, longCredential},
       'A',
       longName.substr(0, 40),
       longCredential.substr(0, 32),
       0},
      {{"orvine", "UserID", "1001", "abc"}, 'I', "", "abc", 1001},
      {{"orvine", "userid", "0", "abc"}, 'N', "", "", 0},
      {{"orvine", "userid", "x", "abc"}, 'N', "", "", 0},
      {{"orvine", "acc", "dave"}, 'N', "", "", 0},
      {{"orvine"}, 'N', "", "", 0},
      {{}, 'N', "", "", 0},
      {{"orvine", "account", "dave", "abc"}, 'N', "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "(short)");
    Fixture f(c.args);
    EXPECT_EQ(f.login.AutoLoginMode(), c.mode);
    EXPECT_EQ(f.login.IsAutoLogin(), c.mode != 'N');
    EXPECT_EQ(f.login.UserName(), c.name);
    EXPECT_EQ(f.login.Credential(), c.credential);
    EXPECT_EQ(f.login.RequestedUserId(), c.requestedId);
    // Start only parses the command line: no connect, no message, no close.
    EXPECT_TRUE(f.host.calls.empty()) << "the command line only prepares";
  }
}

TEST(LoginController, AutomaticLoginStart) {
  // Idle: connects, and the packet follows the authentication info.
  Fixture idle({"orvine", "userid", "1001", "5eb65d433a752f20d1da4eb86c784c8a"});
  idle.login.StartAutoLogin();
  EXPECT_EQ(idle.host.calls, std::vector<std::string>{"connect"});
  idle.Deliver(AuthInfo("1.0,2.0"));
  ASSERT_EQ(idle.host.sent.size(), 1u);
  const Bytes& p = idle.host.sent[0];
  EXPECT_EQ(p[8], 0) << "no user name for a login by id";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[48]), 32), "4c4216e6edd3b93aea4c789d4e93f72f");
  // The requested user id sits at bytes 80–81 onward, little-endian, here 1001.
  EXPECT_EQ(p[80] | p[81] << 8, 1001);
  EXPECT_EQ(p[84], 1) << "login option 1";

  // Already connecting: nothing more happens.
  Fixture connecting;
  connecting.host.connectionState = 1;
  connecting.login.StartAutoLogin();
  // In connection state 1 the controller does not connect again, but the request is kept for when
  // the authentication info arrives.
  EXPECT_TRUE(connecting.host.calls.empty());
  EXPECT_TRUE(connecting.login.LoginRequested());
}
