/*
 * Checks which single target PacketRouter picks for a packet, judged by the message id in bytes
 * 2–3 and the length passed to Route: the ping callback, the login, IM or home controller, or
 * none. Counting controllers tally calls per id, and Packet builds bare headers. Each case
 * compares the four tallies before and after one Route call. The second test shows that a missing
 * controller, a null callback or a null buffer makes Route return false.
 */
#include "client/logic/packet_router.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using VL3D::Game::CRVControllerBase;
using VL3D::Game::PacketRouter;

namespace {

// A controller over a whole route that counts every packet handed to it.
class Counting : public CRVControllerBase {
 public:
  // Each handler captures its own id, so counts is keyed by the id that was dispatched;
  // Counting(1, 255) installs 255 handlers, both bounds included.
  Counting(uint32_t lowest, uint32_t highest) : CRVControllerBase(lowest, highest) {
    for (uint32_t id = lowest; id <= highest; ++id) {
      SetHandler(id, [this, id](const uint8_t*, uint16_t) { ++counts[id]; });
    }
  }
  std::map<uint32_t, int> counts;
  // Sums all ids so a test can see which controller took a packet without caring about the id.
  int Total() const {
    int n = 0;
    for (auto& [id, c] : counts) n += c;
    return n;
  }
};

// Only byte 0 carries the length, so byte 1 stays 0. The buffer always has at least 4 bytes, so
// the id bytes exist even for the {1, 3} case, which then tests the length given to Route rather
// than a short buffer.
std::vector<uint8_t> Packet(uint16_t id, uint16_t length) {
  std::vector<uint8_t> p(length < 4 ? 4 : length, 0);
  p[0] = static_cast<uint8_t>(length);
  p[2] = static_cast<uint8_t>(id);
  p[3] = static_cast<uint8_t>(id >> 8);
  return p;
}

}  // namespace

TEST(PacketRouter, RoutesByMessageId) {
  Counting login(1, 255), im(256, 1024), home(0x1200, 0x12FF);
  int pings = 0;
  // Id 2 lies in login's range, yet the table expects it at the ping callback when the length is
  // 8, and expects it dropped when the length is 6.
  PacketRouter router(&login, &im, &home, [&](const uint8_t*, uint16_t) { ++pings; });
  enum Target { kNone, kPing, kLogin, kIm, kHome };
  const struct {
    uint16_t id;
    uint16_t length;
    Target target;
  } cases[] = {
      {1, 8, kLogin},     {2, 6, kNone},      {2, 8, kPing},    {3, 8, kLogin},     {255, 8, kLogin},
      {256, 8, kIm},      {1024, 8, kIm},     {1025, 8, kNone}, {0x11FF, 8, kNone}, {0x1200, 8, kHome},
      {0x12FF, 8, kHome}, {0x1300, 8, kNone}, {0, 8, kNone},    {1, 3, kNone},      {0xFFFF, 4, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " length " << c.length);
    // The slot order matches the enum, so slot t stands for target t + 1 and kNone maps to no
    // slot.
    int before[] = {pings, login.Total(), im.Total(), home.Total()};
    auto p = Packet(c.id, c.length);
    // Route must report true exactly when some target is expected.
    EXPECT_EQ(router.Route(p.data(), c.length), c.target != kNone);
    int after[] = {pings, login.Total(), im.Total(), home.Total()};
    // Only the expected slot may rise, and by one; every other tally must stay put.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(after[t] - before[t], c.target == t + 1 ? 1 : 0) << "target " << t;
  }
}

TEST(PacketRouter, MissingControllerOrHandlerDropsThePacket) {
  Counting login(1, 255);
  // Only login exists: ping (id 2) and IM-range ids have nowhere to go.
  PacketRouter router(&login, nullptr, nullptr, nullptr);
  auto ping = Packet(2, 8);
  auto im = Packet(300, 8);
  EXPECT_FALSE(router.Route(ping.data(), 8));
  EXPECT_FALSE(router.Route(im.data(), 8));
  EXPECT_FALSE(router.Route(nullptr, 8));
}
