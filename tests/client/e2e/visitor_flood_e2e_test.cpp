// The built client in the demo user's home while the server announces twenty
// thousand users in it. The home shows a bounded number of them and lists
// the rest, the socket's packets are spread over frames, so the client's
// memory stays bounded, it keeps running frames and answering, and SIGTERM
// still ends it normally within seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "client/home/home_messages.h"
#include "tests/client/app/client_process.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tools/community-server/home_service.h"

namespace cs = community_server;
namespace Home = VL3D::Game::Home;

namespace {

constexpr uint32_t kFlood = 20000, kFirstFloodId = 100000;
constexpr uint32_t kRun = 11;

// Kilobytes of a /proc/<pid>/status field ("VmRSS", "VmHWM"); 0 when absent.
uint64_t StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1));
  }
  return 0;
}

cs::Bytes UserEnters(uint32_t userId, float x, float z, uint32_t movement) {
  cs::Bytes enters = cs::MakePacket(Home::kUserEntersSize, Home::kUserEnters);
  cs::PutU32(enters, 4, userId);
  const float place[6] = {x, 4.0f, z, 0.0f, 0.0f, 1.0f};
  for (size_t i = 0; i < 6; ++i) std::memcpy(enters.data() + 8 + 4 * i, &place[i], 4);
  cs::PutU32(enters, 32, movement);
  cs::PutU32(enters, 44, 1);  // the demo's role
  return enters;
}

class VisitorFlood : public e2e::StandInsFixture {};

}  // namespace

TEST_F(VisitorFlood, TwentyThousandUsersInTheHomeLeaveTheClientRunningAndSigtermEndsIt) {
  const auto spawned = std::chrono::steady_clock::now();
  orv::test::ClientProcess client(root_, "", {"acc", "demo", e2e::Credential("secret")});
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(server_.server.WaitForPackets(0x300, 1, 60000)) << client.Output();  // logged in to IM
  const uint64_t loggedInKb = StatusKb(client.Pid(), "VmRSS");

  // The home, the user's own avatar running (so it tells the server when it
  // stops), the flood, then the own record again, which stops it: the stop
  // comes back only once the client has taken every packet before it.
  const auto started = std::chrono::steady_clock::now();
  server_.server.ForEachSession([](cs::Session& session) {
    if (session.userId != e2e::kDemo) return;
    const cs::Bytes decoration = cs::MakeDemoDecoration();
    cs::Bytes enter = cs::MakePacket(static_cast<uint16_t>(16 + decoration.size()), Home::kEnterHomeOk);
    cs::PutU32(enter, 4, e2e::kDemo);
    cs::PutU32(enter, 12, static_cast<uint32_t>(decoration.size()));
    std::copy(decoration.begin(), decoration.end(), enter.begin() + 16);
    session.Send(enter);
    session.Send(UserEnters(e2e::kDemo, 0, 0, kRun));
    for (uint32_t k = 0; k < kFlood; ++k)
      session.Send(UserEnters(kFirstFloodId + k, float(k % 200) - 100.0f, float(k / 200 % 200) - 100.0f, 0));
    session.Send(UserEnters(e2e::kDemo, 0, 0, 0));
  });
  auto stopped = [this] {
    for (const cs::Bytes& move : server_.server.Received(Home::kMove))
      if (cs::GetU32(move.data() + 12) == kRun) return true;
    return false;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!stopped() && std::chrono::steady_clock::now() < until) {
    client.TakeOutput();
    ASSERT_EQ(client.Output().find("Orvine: ended"), std::string::npos) << client.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(stopped()) << "the client never took the flood\n" << client.Output();
  const auto tookFlood = std::chrono::steady_clock::now() - started;
  const uint64_t peakKb = StatusKb(client.Pid(), "VmHWM");
  const uint64_t floodedKb = StatusKb(client.Pid(), "VmRSS");

  const auto asked = std::chrono::steady_clock::now();
  client.Signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(client.WaitFor(30, status)) << client.Output();
  const auto tookExit = std::chrono::steady_clock::now() - asked;
  ASSERT_TRUE(WIFEXITED(status)) << client.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const size_t ended = client.Output().find("Orvine: ended after ");
  ASSERT_NE(ended, std::string::npos) << client.Output();
  const unsigned long long frames = std::stoull(client.Output().substr(ended + 20));
  const double lived = std::chrono::duration<double>(std::chrono::steady_clock::now() - spawned).count();
  // At most 256 packets a frame: the flood alone took at least this many.
  const uint32_t floodFrames = (kFlood + 2 + 255) / 256;
  std::printf(
      "RSS %llu MB logged in, %llu MB after %u users (peak %llu MB); flood taken in %lld ms (at least %u "
      "frames); %llu frames in %.1f s of life; ended %lld ms after SIGTERM\n",
      static_cast<unsigned long long>(loggedInKb / 1024), static_cast<unsigned long long>(floodedKb / 1024),
      kFlood, static_cast<unsigned long long>(peakKb / 1024),
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(tookFlood).count()),
      floodFrames, frames, lived,
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(tookExit).count()));
  // Twenty thousand shown avatars took gigabytes; a bounded home takes what
  // a hundred avatars and the user list need.
  EXPECT_LT(peakKb, loggedInKb + 600u * 1024u);
}
