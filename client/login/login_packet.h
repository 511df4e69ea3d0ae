// The login packet (client to server, 88 bytes) and its message id.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/random15.h"

namespace VL3D::Game {

inline constexpr uint16_t kLoginPacketLength = 88;
inline constexpr size_t kLoginNameBytes = 40;
inline constexpr size_t kCredentialBytes = 32;
inline constexpr size_t kChallengeBytes = 4;

// 32 to 255: the generator's next value scaled with the classic formula.
uint16_t NextLoginMessageId(Random15& random);

struct LoginPacketFields {
  uint16_t messageId = 32;
  std::string_view userName;    // at most 40 bytes are sent
  std::string_view credential;  // at most 32 bytes are hashed; zero-filled when shorter
  std::array<uint8_t, kChallengeBytes> challenge{};
  uint32_t requestedUserId = 0;
  uint32_t loginOption = 0;
};

// The 88 bytes: length, id, a zero u32, the name field, the MD5 text of the
// credential field followed by the 4 challenge bytes (zero bytes included),
// the requested user id and the login option.
std::vector<uint8_t> BuildLoginPacket(const LoginPacketFields& fields);

}  // namespace VL3D::Game
