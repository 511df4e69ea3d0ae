// Message ids and fixed sizes of the instant-message side of the community
// protocol (ids 0x100 to 0x400). Shared by the controller and the stand-in
// server.
#pragma once
#include <cstdint>

namespace VL3D::Game::Im {

// Both directions.
inline constexpr uint16_t kWhisper = 0x100;
inline constexpr uint16_t kEnterHome = 0x103;  // request; answered by enter-home failed
inline constexpr uint16_t kLogin = 0x300;
inline constexpr uint16_t kPersonalConfig = 0x307;
// Server to client.
inline constexpr uint16_t kInvitation = 0x101;
inline constexpr uint16_t kDeleteFriendReturn = 0x301;
inline constexpr uint16_t kAddToBlackListReturn = 0x302;
inline constexpr uint16_t kDeleteFromBlackListReturn = 0x303;
inline constexpr uint16_t kValidateInvitationReturn = 0x305;
inline constexpr uint16_t kFriendDeletedYou = 0x306;
inline constexpr uint16_t kFlyNote = 0x308;
inline constexpr uint16_t kUserState = 0x30A;
// Client to server.
inline constexpr uint16_t kChangeState = 0x309;

inline constexpr uint32_t kLowestId = 0x100;
inline constexpr uint32_t kHighestId = 0x400;

inline constexpr uint32_t kMaxWhisperBytes = 8192;
inline constexpr uint32_t kWhisperHeaderSize = 20;       // sent
inline constexpr uint32_t kWhisperInHeaderSize = 16;     // received
inline constexpr uint32_t kLoginResultHeaderSize = 180;  // then the friend and black-listed ids
inline constexpr uint32_t kLoginExtraSize = 24;
inline constexpr uint32_t kInvitationTextSize = 32;
inline constexpr uint32_t kHomeAnswerSize = 16;

// Invitation codes (0x101).
inline constexpr uint32_t kInviteRefuse = 11;
inline constexpr uint32_t kInviteArrive = 170;

// The state the controller gives a list entry it makes itself.
inline constexpr uint32_t kOwnEntryState = 6;

}  // namespace VL3D::Game::Im
