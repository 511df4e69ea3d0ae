#include "engine/net/socket_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/net/tcp.h"
#include "tests/engine/net/net_test_bytes.h"
#include "tests/support/pump_frames.h"

namespace {

namespace net = platform::net;
using orv_test::Bytes;
using orv_test::Join;
using orv_test::Packet;
using VL3D::SocketClient;

struct Recorder : VL3D::SocketReceiver {
  std::vector<Bytes> packets;
  int disconnects = 0;
  int connects = 0;
  int connectErrors = 0;
  std::function<void(const uint8_t*, uint16_t)> onPacket;

  void OnReceive(const uint8_t* p, uint16_t n) override {
    packets.emplace_back(p, p + n);
    if (onPacket) onPacket(p, n);
  }
  void OnDisconnect() override { ++disconnects; }
  void OnConnected() override { ++connects; }
  void OnConnectError() override { ++connectErrors; }
};

// Polls the client like the frame loop does until done() or the hang guard.
bool PumpUntil(SocketClient& client, const std::function<bool()>& done) {
  return orv_test::PumpUntil(done, [&client] { SocketClientPoll(client); });
}

void PumpFor(SocketClient& client, int ms) {
  for (int i = 0; i < ms; ++i) {
    SocketClientPoll(client);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The server end of one loopback connection, driven by the test.
class Peer {
 public:
  Peer() { listener_ = net::ListenLoopback(0, port_); }
  ~Peer() {
    net::CloseSocket(conn_);
    net::CloseSocket(listener_);
  }
  uint16_t Port() const { return port_; }
  int Listener() const { return listener_; }

  // Connects the client and accepts it.
  bool Connect(SocketClient& client, Recorder& r) {
    if (SocketClientConnect(client, "127.0.0.1", port_, &r) != S_OK) return false;
    if (!PumpUntil(client, [&] { return r.connects + r.connectErrors > 0; }) || r.connects != 1) return false;
    for (int i = 0; i < 1000 && conn_ < 0; ++i) {
      conn_ = net::AcceptConnection(listener_);
      if (conn_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return conn_ >= 0;
  }

  // Writes every byte, polling the client while the socket is full.
  void Write(SocketClient& client, const Bytes& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      net::IoResult w = net::Send(conn_, bytes.data() + at, bytes.size() - at);
      if (w.status == net::IoStatus::kOk) {
        at += w.count;
      } else {
        ASSERT_EQ(w.status, net::IoStatus::kWouldBlock);
        SocketClientPoll(client);
      }
    }
  }

  Bytes ReadAll(SocketClient& client, size_t expected) {
    Bytes out;
    uint8_t chunk[65536];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out.size() < expected && std::chrono::steady_clock::now() < deadline) {
      net::IoResult r = net::Receive(conn_, chunk, sizeof chunk);
      if (r.status == net::IoStatus::kOk) out.insert(out.end(), chunk, chunk + r.count);
      SocketClientPoll(client);
    }
    return out;
  }

  int Conn() const { return conn_; }
  void Close(bool reset) {
    if (reset) {
      net::CloseWithReset(conn_);
    } else {
      net::CloseSocket(conn_);
    }
    conn_ = -1;
  }

 private:
  int listener_ = -1;
  int conn_ = -1;
  uint16_t port_ = 0;
};

std::vector<Bytes> OneByteChunks(const Bytes& b) {
  std::vector<Bytes> out;
  for (uint8_t x : b) out.push_back({x});
  return out;
}

}  // namespace

TEST(SocketClient, DeliversWholePacketsFromScriptedChunks) {
  const Bytes small = Packet(9, 0x31);
  const Bytes other = Packet(6, 0x42);
  Bytes longest = Packet(65535, 0x5A);
  longest[65534] = 0xA5;
  struct Case {
    const char* name;
    std::vector<Bytes> chunks;
    std::vector<size_t> deliveredAfter;  // packets delivered in total after each chunk
    std::vector<Bytes> expected;
  };
  std::vector<Case> cases = {
      {"byte by byte", OneByteChunks(small), {0, 0, 0, 0, 0, 0, 0, 0, 1}, {small}},
      {"two packets in one write", {Join({small, other})}, {2}, {small, other}},
      {"length split from body",
       {{small[0]}, {small[1], small[2]}, Bytes(small.begin() + 3, small.end())},
       {0, 0, 1},
       {small}},
      {"65,535 bytes", {longest, other}, {1, 2}, {longest, other}},
      {"length 0", {{0, 0}, other}, {0, 1}, {other}},
      {"length 1", {{1, 0}, other}, {0, 1}, {other}},
      {"length 2", {{2, 0}, other}, {0, 1}, {other}},
      {"length 3", {{3, 0, 0xEE}, other}, {0, 1}, {other}},
      {"length 4", {{4, 0}, {0xEE, 0xEE}, other}, {0, 0, 1}, {other}},
      {"length 5", {Packet(5, 0x66)}, {1}, {Packet(5, 0x66)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SocketClient client;
    Recorder r;
    Peer peer;
    ASSERT_TRUE(peer.Connect(client, r));
    for (size_t i = 0; i < c.chunks.size(); ++i) {
      peer.Write(client, c.chunks[i]);
      EXPECT_TRUE(PumpUntil(client, [&] { return r.packets.size() >= c.deliveredAfter[i]; }));
      PumpFor(client, 3);
      EXPECT_EQ(r.packets.size(), c.deliveredAfter[i]) << "after chunk " << i;
    }
    EXPECT_EQ(r.packets, c.expected);
    EXPECT_EQ(r.disconnects, 0);
  }
}

// A flood of packets is handed over a bounded number per poll (the rest
// waits in the socket for the next frames), in order and whole, and a close
// behind it is reported only once every packet before it was delivered.
TEST(SocketClient, AFloodIsDeliveredABoundedNumberPerPoll) {
  SocketClient client;
  Recorder r;
  Peer peer;
  ASSERT_TRUE(peer.Connect(client, r));
  constexpr int kCount = 1000;
  std::vector<Bytes> sent;
  Bytes all;
  for (int i = 0; i < kCount; ++i) {
    sent.push_back(Packet(6, static_cast<uint8_t>(i)));
    all.insert(all.end(), sent.back().begin(), sent.back().end());
  }
  // 6,000 bytes: the loopback socket holds them all once written.
  peer.Write(client, all);
  peer.Close(false);
  std::vector<size_t> perPoll;
  for (int polls = 0; polls < 10000 && r.disconnects == 0; ++polls) {
    const size_t before = r.packets.size();
    SocketClientPoll(client);
    if (r.packets.size() != before) perPoll.push_back(r.packets.size() - before);
    if (r.disconnects != 0) {
      EXPECT_EQ(r.packets.size(), size_t{kCount});
    }
  }
  EXPECT_EQ(r.packets, sent);
  EXPECT_EQ(r.disconnects, 1);
  ASSERT_FALSE(perPoll.empty());
  EXPECT_EQ(perPoll.front(), size_t{SocketClient::kMaxPacketsPerPoll});
  for (size_t n : perPoll) EXPECT_LE(n, size_t{SocketClient::kMaxPacketsPerPoll});
}

// Packets whose handling is slow are spread over polls by time as well: a
// poll stops handing packets on once its time is spent, after at least one,
// and the rest follow whole and in order at the next polls.
TEST(SocketClient, SlowPacketsAreSpreadOverPollsByTime) {
  const int64_t budget = SocketClient::kMaxDeliveryMicrosecondsPerPoll;
  const struct {
    int64_t costUs;  // the receiver's time per packet
    size_t perPoll;
  } cases[] = {
      {budget / 3 + 1, 3},
      {budget, 1},
      {budget * 5, 1},  // one slower than the whole budget still goes
      {1, size_t{SocketClient::kMaxPacketsPerPoll}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.costUs);
    platform::FakeClock clock;
    SocketClient client;
    client.SetClock(&clock);
    Recorder r;
    r.onPacket = [&](const uint8_t*, uint16_t) { clock.AdvanceMicroseconds(c.costUs); };
    Peer peer;
    ASSERT_TRUE(peer.Connect(client, r));
    std::vector<Bytes> sent;
    Bytes all;
    for (int i = 0; i < 300; ++i) {
      sent.push_back(Packet(6, static_cast<uint8_t>(i)));
      all.insert(all.end(), sent.back().begin(), sent.back().end());
    }
    peer.Write(client, all);
    std::vector<size_t> perPoll;
    ASSERT_TRUE(orv_test::PumpUntil([&] { return r.packets.size() == sent.size(); },
                                    [&] {
                                      const size_t before = r.packets.size();
                                      SocketClientPoll(client);
                                      if (r.packets.size() != before)
                                        perPoll.push_back(r.packets.size() - before);
                                    }));
    EXPECT_EQ(r.packets, sent);
    ASSERT_FALSE(perPoll.empty());
    EXPECT_EQ(perPoll.front(), c.perPoll);
    EXPECT_EQ(*std::max_element(perPoll.begin(), perPoll.end()), c.perPoll);
  }
}

TEST(SocketClient, PeerCloseOrResetIsReportedOnce) {
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "close");
    SocketClient client;
    Recorder r;
    Peer peer;
    ASSERT_TRUE(peer.Connect(client, r));
    if (!reset) peer.Write(client, Packet(6, 1));  // data before an orderly end still arrives
    peer.Close(reset);
    EXPECT_TRUE(PumpUntil(client, [&] { return r.disconnects > 0; }));
    PumpFor(client, 10);
    EXPECT_EQ(r.disconnects, 1);
    EXPECT_EQ(r.packets.size(), reset ? 0u : 1u);
    EXPECT_FALSE(client.Connected());
    const Bytes packet = Packet(4, 0);
    EXPECT_EQ(SocketClientSend(client, packet.data(), 4), E_UNEXPECTED);
    SocketClientClose(client);  // nothing left to close
    EXPECT_EQ(r.disconnects, 1);
  }
}

TEST(SocketClient, RefusedPortIsAConnectError) {
  uint16_t port = 0;
  int probe = net::ListenLoopback(0, port);
  net::CloseSocket(probe);  // nobody listens there now
  SocketClient client;
  Recorder r;
  ASSERT_EQ(SocketClientConnect(client, "127.0.0.1", port, &r), S_OK);
  EXPECT_TRUE(client.Connecting());
  EXPECT_EQ(SocketClientConnect(client, "127.0.0.1", port, &r), E_UNEXPECTED) << "one attempt at a time";
  EXPECT_TRUE(PumpUntil(client, [&] { return r.connectErrors > 0; }));
  PumpFor(client, 5);
  EXPECT_EQ(r.connectErrors, 1);
  EXPECT_EQ(r.connects, 0);
  EXPECT_EQ(r.disconnects, 0);
  EXPECT_FALSE(client.Connecting());
  EXPECT_TRUE(client.ConnectFailed());

  SocketClient unresolved;
  ASSERT_EQ(SocketClientConnect(unresolved, "no-such-host.invalid", 80, &r), S_OK);
  EXPECT_TRUE(PumpUntil(unresolved, [&] { return r.connectErrors > 1; }));
}

TEST(SocketClient, APeerThatNeverAnswersIsAConnectErrorAfterTheBound) {
  // A listener whose accept queue is full drops the handshake of the next
  // caller, like a host that drops the SYN.
  uint16_t port = 0;
  const int listener = net::ListenLoopback(0, port);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  SocketClient first, second;
  Recorder r;
  ASSERT_EQ(SocketClientConnect(first, "127.0.0.1", port, &r), S_OK);
  ASSERT_TRUE(PumpUntil(first, [&] { return r.connects > 0; }));

  EXPECT_EQ(SocketClient::kConnectTimeoutMs, 15'000);
  second.SetConnectTimeoutMs(300);
  ASSERT_EQ(SocketClientConnect(second, "127.0.0.1", port, &r), S_OK);
  EXPECT_TRUE(PumpUntil(second, [&] { return r.connectErrors > 0; }));
  EXPECT_EQ(r.connects, 1);
  EXPECT_TRUE(second.ConnectFailed());
  net::CloseSocket(listener);
}

TEST(SocketClient, ConnectAndSendRefuseBadArguments) {
  SocketClient client;
  Recorder r;
  EXPECT_EQ(SocketClientConnect(client, nullptr, 1, &r), E_UNEXPECTED);
  EXPECT_EQ(SocketClientConnect(client, "127.0.0.1", 0, &r), E_UNEXPECTED);
  EXPECT_EQ(SocketClientConnect(client, "127.0.0.1", 1, nullptr), E_UNEXPECTED);
  const Bytes packet = Packet(6, 0);
  EXPECT_EQ(SocketClientSend(client, packet.data(), 6), E_UNEXPECTED) << "not connected";

  Peer peer;
  ASSERT_TRUE(peer.Connect(client, r));
  EXPECT_EQ(SocketClientConnect(client, "127.0.0.1", peer.Port(), &r), E_UNEXPECTED) << "already connected";
  const Bytes six = Packet(6, 0);
  Bytes tooLong(65536 + 6, 0);  // its u16 field reads 6 once cut to 16 bits
  tooLong[0] = 6;
  const struct {
    const char* name;
    const void* packet;
    size_t length;
    HRESULT expected;
  } cases[] = {
      {"null", nullptr, 6, E_HANDLE},
      {"empty", six.data(), 0, E_HANDLE},
      {"one byte", six.data(), 1, E_HANDLE},
      {"field differs", six.data(), 8, E_UNEXPECTED},
      {"above 65,535", tooLong.data(), tooLong.size(), E_UNEXPECTED},
  };
  for (const auto& c : cases) EXPECT_EQ(SocketClientSend(client, c.packet, c.length), c.expected) << c.name;
  EXPECT_EQ(client.PendingSendBytes(), 0u);
}

TEST(SocketClient, PartialSendsKeepTheirOrder) {
  SocketClient client;
  Recorder r;
  Peer peer;
  net::SetReceiveBufferSize(peer.Listener(), 4096);
  ASSERT_TRUE(peer.Connect(client, r));
  // The peer reads nothing until the client has had to keep bytes pending.
  Bytes expected;
  uint32_t sequence = 0;
  while (client.PendingSendBytes() == 0 && expected.size() < (64u << 20)) {
    Bytes p = Packet(60000, 0);
    for (size_t i = 2; i < p.size(); ++i) p[i] = static_cast<uint8_t>(sequence + i);
    ++sequence;
    ASSERT_EQ(SocketClientSend(client, p.data(), p.size()), S_OK);
    expected.insert(expected.end(), p.begin(), p.end());
  }
  ASSERT_GT(client.PendingSendBytes(), 0u);
  // More while the socket is full: the buffer grows instead of losing bytes.
  for (int i = 0; i < 3; ++i) {
    Bytes p = Packet(60000, static_cast<uint8_t>(0xC0 + i));
    ASSERT_EQ(SocketClientSend(client, p.data(), p.size()), S_OK);
    expected.insert(expected.end(), p.begin(), p.end());
  }
  EXPECT_GE(client.SendCapacity(), client.PendingSendBytes());
  Bytes got = peer.ReadAll(client, expected.size());
  EXPECT_TRUE(got == expected) << "received " << got.size() << " of " << expected.size();
  EXPECT_EQ(client.PendingSendBytes(), 0u);
  EXPECT_EQ(r.disconnects, 0);
}

// A peer that stops reading while the client keeps sending: the pending
// bytes stop at their bound, the send that would pass it is refused (and
// every one after it), and the connection is reported lost once, after the
// call that sent has returned: at the next poll, or at the end of the
// receiver call that sent, with nothing handed on after it.
TEST(SocketClient, APeerThatStopsReadingIsALostConnection) {
  for (bool fromReceiver : {false, true}) {
    SCOPED_TRACE(fromReceiver ? "sent inside OnReceive" : "sent between polls");
    SocketClient client;
    Recorder r;
    Peer peer;
    net::SetReceiveBufferSize(peer.Listener(), 4096);
    ASSERT_TRUE(peer.Connect(client, r));
    const Bytes p = Packet(60000, 0x5A);
    size_t accepted = 0;
    auto sendUntilRefused = [&] {
      HRESULT hr = S_OK;
      while (accepted < 1000 && (hr = SocketClientSend(client, p.data(), p.size())) == S_OK) ++accepted;
      EXPECT_EQ(hr, E_ABORT);
      EXPECT_EQ(SocketClientSend(client, p.data(), p.size()), E_ABORT);
      EXPECT_LE(client.PendingSendBytes(), SocketClient::kMaxPendingSendBytes);
      EXPECT_LE(client.SendCapacity(), SocketClient::kMaxPendingSendBytes);
      EXPECT_GT(client.PendingSendBytes() + p.size(), SocketClient::kMaxPendingSendBytes);
      EXPECT_EQ(r.disconnects, 0) << "closed under the sender";
    };
    if (fromReceiver) {
      r.onPacket = [&](const uint8_t*, uint16_t) { sendUntilRefused(); };
      peer.Write(client, Join({Packet(6, 1), Packet(6, 2)}));
      EXPECT_TRUE(PumpUntil(client, [&] { return r.disconnects > 0; }));
      EXPECT_EQ(r.packets.size(), 1u);
    } else {
      sendUntilRefused();
      SocketClientPoll(client);
    }
    PumpFor(client, 3);
    EXPECT_EQ(r.disconnects, 1);
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.SendCapacity(), 0u);
    EXPECT_EQ(SocketClientSend(client, p.data(), p.size()), E_UNEXPECTED);
  }
}

TEST(SocketClient, ReceiverMayCloseInsideOnReceive) {
  SocketClient client;
  Recorder r;
  Peer peer;
  ASSERT_TRUE(peer.Connect(client, r));
  uint8_t lastByteSeen = 0;
  r.onPacket = [&](const uint8_t* p, uint16_t n) {
    SocketClientClose(client);
    lastByteSeen = p[n - 1];  // the packet stays readable for the whole call
  };
  Bytes first = Packet(40, 0x21);
  peer.Write(client, Join({first, Packet(7, 0x22), Packet(9, 0x23)}));
  EXPECT_TRUE(PumpUntil(client, [&] { return r.disconnects > 0; }));
  PumpFor(client, 5);
  ASSERT_EQ(r.packets.size(), 1u);
  EXPECT_EQ(r.packets[0], first);
  EXPECT_EQ(lastByteSeen, 0x21);
  EXPECT_EQ(r.disconnects, 1);
  // The client is idle again and can connect anew.
  r.onPacket = nullptr;
  Peer again;
  r.connects = 0;
  ASSERT_TRUE(again.Connect(client, r));
  again.Write(client, Packet(6, 0x44));
  EXPECT_TRUE(PumpUntil(client, [&] { return r.packets.size() == 2; }));
}

TEST(SocketClient, CloseDuringAnAttemptCancelsIt) {
  // An attempt that is still running, or has connected but not yet been
  // reported, is cancelled: OnDisconnect once, never OnConnected afterwards.
  for (int waitMs : {0, 50}) {
    SCOPED_TRACE(waitMs);
    SocketClient client;
    Recorder r;
    Peer peer;
    ASSERT_EQ(SocketClientConnect(client, "127.0.0.1", peer.Port(), &r), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    SocketClientClose(client);
    PumpFor(client, 10);
    EXPECT_EQ(r.disconnects, 1);
    EXPECT_EQ(r.connects, 0);
    EXPECT_EQ(r.connectErrors, 0);
    EXPECT_FALSE(client.Connecting());
    ASSERT_TRUE(peer.Connect(client, r)) << "a new attempt works after the cancel";
  }
}

TEST(SocketClient, DestroyedWhileConnecting) {
  // Whatever the attempt is doing (here a connect that may hang on an
  // address that does not answer), destroying the client is safe and prompt.
  Recorder r;
  for (const char* host : {"127.0.0.1", "10.255.255.1"}) {
    auto client = std::make_unique<SocketClient>();
    ASSERT_EQ(SocketClientConnect(*client, host, 9, &r), S_OK);
    client.reset();
  }
  EXPECT_EQ(r.disconnects + r.connects + r.connectErrors, 0) << "the receiver is never called";
}
