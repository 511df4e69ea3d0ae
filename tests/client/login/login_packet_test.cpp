#include "client/login/login_packet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using VL3D::Random15;
using VL3D::Game::BuildLoginPacket;
using VL3D::Game::LoginPacketFields;
using VL3D::Game::NextLoginMessageId;

namespace {

std::string Hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

}  // namespace

TEST(LoginPacket, GoldenBytesWithAZeroByteInTheChallenge) {
  // Expected bytes computed with another MD5 implementation:
  // md5("secret") = 5ebe2294ecd0e0f08eab7690d2a6ee69, and the proof is the
  // MD5 of those 32 characters followed by 5a 00 c3 11.
  LoginPacketFields f;
  f.messageId = 77;
  f.userName = "alice";
  f.credential = "5ebe2294ecd0e0f08eab7690d2a6ee69";
  f.challenge = {0x5a, 0x00, 0xc3, 0x11};
  f.requestedUserId = 1234;
  f.loginOption = 7;
  auto packet = BuildLoginPacket(f);
  EXPECT_EQ(Hex(packet.data(), packet.size()),
            "58004d0000000000"  // length 88, id 77, zero
            "616c6963650000000000000000000000000000000000000000000000000000000000000000000000"  // "alice"
            "3463343231366536656464336239336165613463373839643465393366373266"  // the proof text
            "d204000007000000");  // requested user id 1234, option 7
}

TEST(LoginPacket, NameFieldAndShortCredential) {
  LoginPacketFields f;
  std::string forty(40, 'n');
  f.userName = forty;
  f.credential = "short";  // a command-line credential: zero bytes follow it in the hashed text
  auto packet = BuildLoginPacket(f);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packet[8]), 40), forty) << "no terminator fits";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packet[48]), 32), "a6e5e655ba628495a14a00b5db8c27c7");

  const std::string padded = std::string("short") + std::string(27, '\0');
  LoginPacketFields same = f;
  same.credential = padded;
  EXPECT_EQ(BuildLoginPacket(same), packet);
}

TEST(LoginPacket, GeneratorAndMessageIdRange) {
  // The classic generator's first value for seed 1.
  Random15 classic(1);
  EXPECT_EQ(classic.Next(), 16838u);

  std::set<uint16_t> seen;
  for (uint32_t seed = 0; seed < 200000; seed += 7) {
    Random15 r(seed * 2654435761u);
    for (int i = 0; i < 3; ++i) {
      uint16_t id = NextLoginMessageId(r);
      ASSERT_GE(id, 32) << seed;
      ASSERT_LE(id, 255) << seed;
      seen.insert(id);
    }
  }
  EXPECT_EQ(*seen.begin(), 32);
  EXPECT_EQ(*seen.rbegin(), 255);
}
