#include "client/login/login_packet.h"

#include <algorithm>
#include <cstring>

#include "client/wire/packet_writer.h"
#include "engine/core/md5_hex.h"

namespace VL3D::Game {

uint16_t NextLoginMessageId(Random15& random) {
  double value = static_cast<double>(random.Next());
  return static_cast<uint16_t>(value / 32767.0 * 223.0 + 32.0);
}

std::vector<uint8_t> BuildLoginPacket(const LoginPacketFields& fields) {
  Wire::PacketWriter packet(kLoginPacketLength, fields.messageId);
  // A 40-byte name fills its field without a terminator.
  packet.Bytes(8, fields.userName.data(), std::min(fields.userName.size(), kLoginNameBytes));

  // The hashed text is always 36 bytes: a challenge byte of 0 must not end it.
  uint8_t hashed[kCredentialBytes + kChallengeBytes] = {};
  std::memcpy(hashed, fields.credential.data(), std::min(fields.credential.size(), kCredentialBytes));
  std::memcpy(hashed + kCredentialBytes, fields.challenge.data(), kChallengeBytes);
  char proof[kMd5HexSize] = {};
  if (Md5Hex(proof, hashed, sizeof hashed) != nullptr) packet.Bytes(48, proof, 32);

  packet.U32(80, fields.requestedUserId);
  packet.U32(84, fields.loginOption);
  return packet.Packet();
}

}  // namespace VL3D::Game
