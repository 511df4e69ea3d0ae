/*
 * Checks the packet framer, which rebuilds length-prefixed packets from a byte stream fed in
 * arbitrary pieces. Frame plays the socket: it copies each piece into WritePosition, calls Advance
 * with the count, and when Advance reports a whole packet it copies Packet and PacketLength out,
 * then calls Next before writing more.
 */
#include "engine/net/packet_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/net/net_test_bytes.h"

namespace {

using orv_test::Bytes;
using orv_test::Join;
using orv_test::Packet;

// Feeds the stream in pieces of at most `step` bytes, as the socket would.
std::vector<Bytes> Frame(const Bytes& stream, size_t step) {
  VL3D::PacketFramer framer;
  EXPECT_TRUE(framer.Allocate());
  std::vector<Bytes> packets;
  size_t at = 0;
  while (at < stream.size()) {
    // Taking the smallest of the three keeps each copy inside what the framer asked for, so no
    // piece spills into the next packet.
    size_t n = std::min({step, framer.BytesExpected(), stream.size() - at});
    std::copy(stream.begin() + at, stream.begin() + at + n, framer.WritePosition());
    at += n;
    if (framer.Advance(n)) {
      packets.emplace_back(framer.Packet(), framer.Packet() + framer.PacketLength());
      framer.Next();
    }
  }
  return packets;
}

}  // namespace

// Lengths 0 to 4 are dropped after taking their own count of bytes, at least the two-byte field:
// length 3 skips three bytes, length 4 skips four. The 6-byte packet behind must then come out
// whole at every step size.
TEST(PacketFramer, ShortLengthsAreDroppedWithoutLosingTheFraming) {
  const Bytes next = Packet(6, 0x77);
  const struct {
    const char* name;
    Bytes stream;
  } cases[] = {
      {"length 0", Join({{0x00, 0x00}, next})},
      {"length 1", Join({{0x01, 0x00}, next})},
      {"length 2", Join({{0x02, 0x00}, next})},
      {"length 3 and its byte", Join({{0x03, 0x00, 0xEE}, next})},
      {"length 4 and its id", Join({{0x04, 0x00, 0xEE, 0xEE}, next})},
  };
  for (const auto& c : cases) {
    for (size_t step : {size_t{1}, size_t{3}, size_t{65536}}) {
      auto packets = Frame(c.stream, step);
      ASSERT_EQ(packets.size(), 1u) << c.name << " step " << step;
      EXPECT_EQ(packets[0], next) << c.name << " step " << step;
    }
  }
}

TEST(PacketFramer, LongestPacketAndBackToBackPacketsShareOneBuffer) {
  Bytes big = Packet(65535, 0x5A);
  // A changed last byte shows any cut or shifted copy.
  big[65534] = 0xA5;
  Bytes small = Packet(5, 0x11);
  auto packets = Frame(Join({small, big, small}), 65536);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[0], small);
  EXPECT_EQ(packets[1], big);
  EXPECT_EQ(packets[2], small);
}
