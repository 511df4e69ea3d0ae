// The logic object against the stand-in community server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "client/logic/logic.h"
#include "engine/core/texts.h"
#include "engine/net/socket_client.h"
#include "platform/clock/clock.h"
#include "tests/client/logic/logic_test_support.h"
#include "tests/support/pump_frames.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_folder.h"
#include "tools/community-server/login_service.h"
#include "tools/community-server/misbehaviour.h"
#include "tools/standin/standin_server.h"

using VL3D::Game::CRVLogic;
namespace cs = community_server;

namespace {

cs::LoginConfig DefaultConfig() {
  cs::LoginConfig config;
  config.versionPair = "1.0,2.0";
  config.users.push_back({"alice", "secret", 1001});
  return config;
}

struct Harness {
  std::vector<std::string> sequence;
  orv_test::SequencedEvents events{sequence};
  orv_test::RecordingEnvironment env{sequence};
  platform::FakeClock clock;
  cs::CommunityServer server;
  std::unique_ptr<CRVLogic> logic;

  // With a program folder the logic finds the server (and the static host)
  // through a deploy.ini written there; without one it is told the server.
  explicit Harness(const cs::LoginConfig* config, const orv::test::TempFolder* programFolder = nullptr,
                   const std::string& staticHost = "") {
    if (config) cs::InstallLoginService(server, *config);
    EXPECT_TRUE(server.Start());
    if (programFolder) {
      programFolder->Write("deploy.ini",
                           "community_host = 127.0.0.1\ncommunity_port = " + std::to_string(server.Port()) +
                               "\nstatic_host = " + staticHost + "\n");
      env.root = programFolder->path() + "/";
    }
    logic = std::make_unique<CRVLogic>(events, env, clock);
    if (!programFolder) logic->SetServer("127.0.0.1", server.Port());
    logic->SetClientVersionPair({"1.0", "2.0"});
    logic->Start();
    sequence.clear();
  }

  // Frames of the game thread until done() or the hang guard.
  bool Pump(const std::function<bool()>& done) {
    return orv_test::PumpUntil(done, [this] { logic->UpdateNetwork(0.016f); });
  }
  void PumpFor(int ms) {
    for (int i = 0; i < ms; ++i) {
      logic->UpdateNetwork(0.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool LogIn(const char* name, const char* password) {
    logic->LoginController().LoginGo(0, name, password, 0);
    return Pump([&] { return events.Count("OnLoginOK") + events.Count("OnLoginFailed") > 0; });
  }
};

size_t LoginPacketsReceived(const cs::CommunityServer& server) {
  size_t n = 0;
  for (uint16_t id = 32; id <= 255; ++id) n += server.Received(id).size();
  return n;
}

}  // namespace

TEST(LogicLogin, SucceedsAndStartsTheInstantMessageLogin) {
  auto config = DefaultConfig();
  Harness h(&config);
  // Asked for while idle: the client connects first and sends the login
  // packet once the authentication info has arrived.
  h.logic->LoginController().LoginGo(0, "alice", "secret", 0);
  EXPECT_EQ(h.logic->ConnectionState(), 1u);
  ASSERT_TRUE(h.Pump([&] { return h.events.Count("OnLoginOK") + h.events.Count("OnLoginFailed") > 0; }));
  EXPECT_EQ(h.events.Names(), (std::vector<std::string>{"OnConnected", "OnAuthInfo", "OnLoginOK"}));
  EXPECT_EQ(h.logic->ConnectionState(), 2u);
  EXPECT_EQ(h.logic->LoginState(), 2u);
  EXPECT_EQ(h.logic->CurrentUserId(), 1001u);
  EXPECT_EQ(h.logic->LoginController().ServerUserName(), "alice");
  EXPECT_EQ(LoginPacketsReceived(h.server), 1u);
  EXPECT_TRUE(h.server.WaitForPackets(0x300, 1, 2000)) << "the instant-message login follows";
}

TEST(LogicLogin, FailuresRaiseOnLoginFailedWithTheCode) {
  const struct {
    const char* name;
    const char* password;
    const char* code;
  } cases[] = {{"alice", "wrong", "d:2"}, {"nobody", "secret", "d:1"}};
  for (const auto& c : cases) {
    auto config = DefaultConfig();
    Harness h(&config);
    ASSERT_TRUE(h.LogIn(c.name, c.password));
    EXPECT_EQ(h.events.LastArgs("OnLoginFailed"), std::vector<std::string>{c.code});
    EXPECT_EQ(h.logic->LoginState(), 0u);
    EXPECT_EQ(h.logic->CurrentUserId(), 0u);
    EXPECT_EQ(h.logic->ConnectionState(), 2u) << "still connected: the user may try again";
  }
}

TEST(LogicLogin, AnotherVersionClosesTheClientForTheUpdater) {
  const struct {
    const char* pair;
    bool download;
  } cases[] = {{"1.1,2.0", false}, {"1.0,2.1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pair);
    auto config = DefaultConfig();
    config.versionPair = c.pair;
    Harness h(&config);
    h.logic->LoginController().LoginGo(0, "alice", "secret", 0);
    ASSERT_TRUE(h.Pump([&] { return !h.sequence.empty() && h.sequence.back() == "close"; }));
    h.PumpFor(20);
    EXPECT_EQ(h.env.urls.size(), c.download ? 1u : 0u);
    EXPECT_EQ(h.events.Count("OnAuthInfo"), 0);
    EXPECT_FALSE(h.logic->LoginController().AuthReceived());
    EXPECT_EQ(LoginPacketsReceived(h.server), 0u) << "no login packet goes out";
    EXPECT_NE(std::find(h.sequence.begin(), h.sequence.end(), "updater-flag"), h.sequence.end());
  }
}

TEST(LogicSendGate, NothingGoesOutBeforeTheAuthenticationInfo) {
  Harness h(nullptr);  // a server that never sends authentication info
  const uint8_t probe[12] = {12, 0, 0x09, 0x03};
  EXPECT_EQ(h.logic->Send(probe, 12), E_UNEXPECTED) << "idle";
  h.logic->LoginController().LoginGo(0, "alice", "secret", 0);
  EXPECT_EQ(h.logic->ConnectionState(), 1u);
  ASSERT_TRUE(h.Pump([&] { return h.events.Count("OnConnected") == 1; }));
  EXPECT_EQ(h.logic->Send(probe, 12), E_UNEXPECTED) << "connected, not authenticated";
  h.PumpFor(20);
  EXPECT_TRUE(h.server.Received(0x309).empty());
  EXPECT_EQ(LoginPacketsReceived(h.server), 0u);
}

TEST(LogicPing, DelayIsMeasuredOnTheFakeClock) {
  auto config = DefaultConfig();
  config.answerPings = false;  // answered below, once the clock has moved on
  Harness h(&config);
  ASSERT_TRUE(h.LogIn("alice", "secret"));
  h.clock.AdvanceMicroseconds(20'500'000);
  h.logic->UpdateNetwork(20.5f);  // the timer started at 40 s: 60 s is passed
  ASSERT_TRUE(h.server.WaitForPackets(2, 1, 2000));
  h.clock.AdvanceMicroseconds(250'000);
  cs::Bytes ping = h.server.Received(2)[0];
  h.server.ForEachSession([ping](cs::Session& s) { s.Send(cs::MakePingReply(ping.data() + 8)); });
  ASSERT_TRUE(h.Pump([&] { return h.events.Count("OnNetworkDelayUpdate") == 1; }));
  EXPECT_EQ(h.events.LastArgs("OnNetworkDelayUpdate"), std::vector<std::string>{"d:250"});
  EXPECT_EQ(h.logic->NetworkDelay(), 250);
}

TEST(LogicDisconnect, LogoutSavesTablesThenDisconnectsThenResets) {
  orv::test::TempFolder root;
  auto config = DefaultConfig();
  Harness h(&config);
  h.env.root = root.path() + "/";
  ASSERT_TRUE(h.LogIn("alice", "secret"));
  h.logic->LoadMainUI();
  EXPECT_EQ(h.logic->UserCacheFolder(), "Cache\\1001");
  uint32_t loginStateDuringDisconnect = 99;
  h.events.onRaise = [&](const std::string& name) {
    if (name == "OnDisconnect") loginStateDuringDisconnect = h.logic->LoginState();
  };
  h.sequence.clear();
  h.server.ForEachSession([](cs::Session& s) { s.Close(); });
  ASSERT_TRUE(h.Pump([&] { return h.events.Count("OnDisconnect") > 0; }));
  h.PumpFor(10);
  EXPECT_EQ(h.sequence,
            (std::vector<std::string>{"event:OnLogout", "save:Cache\\1001", "event:OnDisconnect"}));
  EXPECT_TRUE(std::filesystem::is_directory(root / "Cache/1001"));
  EXPECT_EQ(loginStateDuringDisconnect, 2u) << "the controllers are reset after the event";
  EXPECT_EQ(h.logic->LoginState(), 0u);
  EXPECT_FALSE(h.logic->LoginController().AuthReceived());
  EXPECT_EQ(h.logic->ConnectionState(), 0u);
  EXPECT_EQ(h.events.Count("OnDisconnect"), 1);
}

TEST(LogicConnect, RefusedPortRaisesOnConnectError) {
  auto config = DefaultConfig();
  Harness h(&config);
  uint16_t freePort = 0;
  int probe = platform::net::ListenLoopback(0, freePort);
  platform::net::CloseSocket(probe);
  h.logic->SetServer("127.0.0.1", freePort);
  h.logic->LoginController().LoginGo(0, "alice", "secret", 0);
  ASSERT_TRUE(h.Pump([&] { return h.events.Count("OnConnectError") == 1; }));
  EXPECT_EQ(h.logic->ConnectionState(), 0u);
  EXPECT_EQ(h.events.Count("OnDisconnect"), 0);
  // The login stays requested: the next connection sends it.
  h.logic->SetServer("127.0.0.1", h.server.Port());
  h.logic->Connect();
  ASSERT_TRUE(h.Pump([&] { return h.events.Count("OnLoginOK") == 1; }));
}

TEST(LogicMisbehavingServer, FramingFaultsAndBrokenConnections) {
  const struct {
    cs::Misbehaviour what;
    bool disconnects;
    bool delayUpdate;
  } cases[] = {
      {cs::Misbehaviour::kCloseMidPacket, true, false},  {cs::Misbehaviour::kResetMidPacket, true, false},
      {cs::Misbehaviour::kLengthBelowFour, false, true}, {cs::Misbehaviour::kLengthAboveBody, true, false},
      {cs::Misbehaviour::kStall, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.what));
    auto config = DefaultConfig();
    Harness h(&config);
    ASSERT_TRUE(h.LogIn("alice", "secret"));
    cs::Misbehave(h.server, c.what);
    if (c.disconnects) {
      EXPECT_TRUE(h.Pump([&] { return h.events.Count("OnDisconnect") > 0; }));
    } else if (c.delayUpdate) {
      EXPECT_TRUE(h.Pump([&] { return h.events.Count("OnNetworkDelayUpdate") > 0; }));
    }
    h.PumpFor(30);
    EXPECT_EQ(h.events.Count("OnDisconnect"), c.disconnects ? 1 : 0);
    EXPECT_EQ(h.events.Count("OnNetworkDelayUpdate"), c.delayUpdate ? 1 : 0);
    EXPECT_EQ(h.logic->ConnectionState(), c.disconnects ? 0u : 2u);
    if (c.what == cs::Misbehaviour::kStall) {
      const uint8_t probe[12] = {12, 0, 0x09, 0x03};
      EXPECT_EQ(h.logic->Send(probe, 12), S_OK) << "queued while the server stalls";
    }
  }
}

// A server that stops reading while the client goes on sending: the bytes
// waiting for it stay bounded and the connection is reported lost, as any
// lost connection is, instead of the client growing for as long as it runs.
TEST(LogicMisbehavingServer, AServerThatStopsReadingIsALostConnection) {
  auto config = DefaultConfig();
  Harness h(&config);
  ASSERT_TRUE(h.LogIn("alice", "secret"));
  cs::Misbehave(h.server, cs::Misbehaviour::kStall);
  std::vector<uint8_t> packet(60000, 0x77);
  packet[0] = static_cast<uint8_t>(packet.size());
  packet[1] = static_cast<uint8_t>(packet.size() >> 8);
  packet[2] = 0x09;
  packet[3] = 0x03;
  // Far more than the bound and what the sockets on both ends can hold.
  const size_t most = 8 * VL3D::SocketClient::kMaxPendingSendBytes / packet.size();
  size_t sends = 0;
  while (h.events.Count("OnDisconnect") == 0 && sends < most) {
    h.logic->Send(packet.data(), static_cast<uint32_t>(packet.size()));
    ++sends;
    h.logic->UpdateNetwork(0.0f);
  }
  h.PumpFor(5);
  EXPECT_EQ(h.events.Count("OnDisconnect"), 1) << sends << " sends";
  EXPECT_EQ(h.logic->ConnectionState(), 0u);
}

TEST(LogicLogin, ServerAndStaticHostComeFromDeployIni) {
  // The community server runs with another updater version: after the
  // authentication info the client fetches the new updater from the static
  // host named in deploy.ini, writes it only when the answer is a whole
  // program of this machine, sets the updater flag and closes.
  const std::string program = orv::test::SmallProgramBytes();
  const std::string replaceFailed =
      std::string("message:") + VL3D::Texts::kWendrelReplaceFailed + "|" + VL3D::Texts::kError;
  char notFoundText[128];
  std::snprintf(notFoundText, sizeof notFoundText, VL3D::Texts::kWendrelDownloadFailedFormat, 404);
  const std::string notFound = std::string("message:") + notFoundText + "|" + VL3D::Texts::kError;
  char busyText[128];
  std::snprintf(busyText, sizeof busyText, VL3D::Texts::kWendrelDownloadFailedFormat, 503);
  const std::string busy = std::string("message:") + busyText + "|" + VL3D::Texts::kError;
  standin::CannedResponse errorPage = standin::CannedResponse::Text("<html>busy</html>", "text/html");
  errorPage.status = 503;
  char notAProgramText[128];
  std::snprintf(notAProgramText, sizeof notAProgramText, VL3D::Texts::kWendrelDownloadStoppedFormat,
                VL3D::Texts::kDownloadNotAProgram);
  const std::string notAProgram = std::string("message:") + notAProgramText + "|" + VL3D::Texts::kError;
  char brokenText[128];
  std::snprintf(brokenText, sizeof brokenText, VL3D::Texts::kWendrelDownloadFailedFormat, 200);
  const std::string broken = std::string("message:") + brokenText + "|" + VL3D::Texts::kError;
  // What a captive portal or a proxy answers in place of the file.
  const standin::CannedResponse portal = standin::CannedResponse::Text("<html>Sign in</html>", "text/html");
  const standin::CannedResponse cutShort =
      standin::CannedResponse::Text(program.substr(0, 1000), "application/octet-stream");
  standin::CannedResponse lyingLength = cutShort;
  lyingLength.announcedLength = program.size();
  const struct {
    const char* name;
    std::optional<standin::CannedResponse> answer;  // none: the file served from the folder
    std::vector<std::string> messages;
    std::string fileAfter;
  } cases[] = {
      {"served", std::nullopt, {}, program},
      // Served as a UTF-8 page: the bytes must still arrive unconverted.
      {"served as a page", standin::CannedResponse::Text(program, "text/html; charset=utf-8"), {}, program},
      {"not found", standin::CannedResponse::Status(404), {notFound, replaceFailed}, "old updater"},
      {"an error page", errorPage, {busy, replaceFailed}, "old updater"},
      {"empty", standin::CannedResponse::Empty(), {replaceFailed}, "old updater"},
      {"a portal's page", portal, {notAProgram, replaceFailed}, "old updater"},
      {"the first 1,000 bytes", cutShort, {notAProgram, replaceFailed}, "old updater"},
      {"the first 1,000 bytes under the whole length", lyingLength, {broken, replaceFailed}, "old updater"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    orv::test::TempFolder folder, served;
    folder.Write("wendrel.exe", "old updater");
    served.Write("Wendrel.exe", program);
    standin::Server web({.root = served.path()});
    ASSERT_TRUE(web.Start());
    if (c.answer) web.SetResponse("/rvmain/Wendrel.exe", *c.answer);
    auto config = DefaultConfig();
    config.versionPair = "1.0,2.1";
    Harness h(&config, &folder, web.HostPort());
    h.env.realHttp = true;
    EXPECT_EQ(h.logic->ServerPort(), h.server.Port());
    h.logic->LoginController().LoginGo(0, "alice", "secret", 0);
    ASSERT_TRUE(h.Pump([&] { return !h.sequence.empty() && h.sequence.back() == "close"; }));
    std::vector<std::string> expected = c.messages;
    expected.insert(expected.begin(), "event:OnConnected");
    expected.push_back("updater-flag");
    expected.push_back("close");
    EXPECT_EQ(h.sequence, expected);
    EXPECT_EQ(orv::test::ReadAll(folder / "wendrel.exe"), c.fileAfter);
    EXPECT_FALSE(std::filesystem::exists(folder / "wendrel.exe.part"));
    if (c.messages.empty()) {
      auto permissions = std::filesystem::status(folder / "wendrel.exe").permissions();
      EXPECT_NE(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none)
          << "the new updater can be started";
    }
    auto requests = web.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/rvmain/Wendrel.exe");
    EXPECT_EQ(requests[0].target.rfind("/rvmain/Wendrel.exe?v=", 0), 0u) << requests[0].target;
    EXPECT_EQ(LoginPacketsReceived(h.server), 0u);
  }
}

// The updater comes while the login waits on the game thread. A link that
// keeps above the low-speed rate finishes, however long the file takes; a
// server that trickles fails the download at the low-speed bound, one that
// sends a body of no announced size for too long at the total bound, one
// that announces more than a body may hold at once, and the message names
// which. The bounds are cut short here: 1 s in all, and
// 500 bytes a second.
TEST(LogicLogin, AnUpdaterSentSteadilyArrivesAndOneSentTooSlowlyOrTooLongFailsSayingWhy) {
  const auto stopped = [](const char* reason) {
    char text[128];
    std::snprintf(text, sizeof text, VL3D::Texts::kWendrelDownloadStoppedFormat, reason);
    return std::vector<std::string>{
        std::string("message:") + text + "|" + VL3D::Texts::kError,
        std::string("message:") + VL3D::Texts::kWendrelReplaceFailed + "|" + VL3D::Texts::kError};
  };
  const std::string program = orv::test::SmallProgramBytes();
  // A 25th of the file every 50 ms: 1.25 s for the file, which the 1 s
  // bound would have cut off had it not grown with the size.
  standin::CannedResponse steady = standin::CannedResponse::Slow(50, program);
  steady.slowPieceBytes = program.size() / 25 + 1;
  standin::CannedResponse endless = steady;
  endless.body = std::string(100'000, 'u');
  endless.untilClose = true;
  const standin::CannedResponse trickle = standin::CannedResponse::Slow(50, std::string(100'000, 'u'));
  // Announces 10 GiB and sends steadily, well above the low-speed rate: the
  // bound on the total would have grown to days.
  standin::CannedResponse huge = standin::CannedResponse::Slow(50, std::string(100'000, 'u'));
  huge.slowPieceBytes = 1000;
  huge.announcedLength = uint64_t{10} << 30;
  const struct {
    const char* name;
    standin::CannedResponse answer;
    std::vector<std::string> messages;
    std::string fileAfter;
  } cases[] = {
      {"steady, longer than the bound in all", steady, {}, program},
      {"20 bytes a second", trickle, stopped(VL3D::Texts::kDownloadTooSlow), "old updater"},
      {"steady, no length, still sending when the time is up", endless,
       stopped(VL3D::Texts::kDownloadTimedOut), "old updater"},
      {"announcing 10 GiB", huge, stopped(VL3D::Texts::kDownloadTooLarge), "old updater"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    orv::test::TempFolder folder, served;
    folder.Write("wendrel.exe", "old updater");
    standin::Server web({.root = served.path()});
    ASSERT_TRUE(web.Start());
    web.SetResponse("/rvmain/Wendrel.exe", c.answer);
    auto config = DefaultConfig();
    config.versionPair = "1.0,2.1";
    Harness h(&config, &folder, web.HostPort());
    h.env.realHttp = true;
    h.logic->SetUpdaterDownloadBounds({500, 1, 1});
    h.logic->LoginController().LoginGo(0, "alice", "secret", 0);
    ASSERT_TRUE(h.Pump([&] { return !h.sequence.empty() && h.sequence.back() == "close"; }));
    std::vector<std::string> expected = c.messages;
    expected.insert(expected.begin(), "event:OnConnected");
    expected.push_back("updater-flag");
    expected.push_back("close");
    EXPECT_EQ(h.sequence, expected);
    EXPECT_EQ(orv::test::ReadAll(folder / "wendrel.exe"), c.fileAfter);
  }
}
