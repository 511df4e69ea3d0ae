#include "client/login/login_packet.h"

#include <cstring>

#include "engine/core/md5_hex.h"

namespace VL3D::Game {
namespace {

void PutU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

uint16_t NextLoginMessageId(Random15& random) {
  double value = static_cast<double>(random.Next());
  return static_cast<uint16_t>(value / 32767.0 * 223.0 + 32.0);
}

std::array<uint8_t, kLoginPacketLength> BuildLoginPacket(const LoginPacketFields& fields) {
  std::array<uint8_t, kLoginPacketLength> packet{};
  PutU16(&packet[0], kLoginPacketLength);
  PutU16(&packet[2], fields.messageId);
  std::memcpy(&packet[8], fields.userName.data(), std::min(fields.userName.size(), kLoginNameBytes));

  // The hashed text is always 36 bytes: a challenge byte of 0 must not end it.
  uint8_t hashed[kCredentialBytes + kChallengeBytes] = {};
  std::memcpy(hashed, fields.credential.data(), std::min(fields.credential.size(), kCredentialBytes));
  std::memcpy(hashed + kCredentialBytes, fields.challenge.data(), kChallengeBytes);
  char proof[kMd5HexSize] = {};
  if (Md5Hex(proof, hashed, sizeof hashed) != nullptr) std::memcpy(&packet[48], proof, 32);

  PutU32(&packet[80], fields.requestedUserId);
  PutU32(&packet[84], fields.loginOption);
  return packet;
}

}  // namespace VL3D::Game
