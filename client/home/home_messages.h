// Message ids and fixed sizes of the home-server side of the community
// protocol (ids 0x1200 to 0x12FF). Shared by the controller and the stand-in
// server.
#pragma once
#include <cstdint>

namespace VL3D::Game::Home {

inline constexpr uint32_t kLowestId = 0x1200;
inline constexpr uint32_t kHighestId = 0x12FF;

// Server to client.
inline constexpr uint16_t kEnterHomeOk = 0x1200;
inline constexpr uint16_t kEnterHomeFailed = 0x1201;
inline constexpr uint16_t kUserEnters = 0x1202;
inline constexpr uint16_t kUserMovement = 0x1204;
inline constexpr uint16_t kUnused1206 = 0x1206;
inline constexpr uint16_t kUserDecoration = 0x1208;
inline constexpr uint16_t kUnused1209 = 0x1209;
inline constexpr uint16_t kUnused120A = 0x120A;
inline constexpr uint16_t kThisHomeDecoChanged = 0x120C;
inline constexpr uint16_t kEmotionIn = 0x120E;
inline constexpr uint16_t kHomeMessage = 0x1210;
inline constexpr uint16_t kOwnAvatarRecord = 0x1211;
inline constexpr uint16_t kUserLeaves = 0x1212;
// Both directions.
inline constexpr uint16_t kSaveMyDecoration = 0x1207;
inline constexpr uint16_t kHomeDecoration = 0x120B;  // request; its answer is the change return
inline constexpr uint16_t kFullMovementState = 0x1213;
inline constexpr uint16_t kBuy = 0x1214;
inline constexpr uint16_t kPresent = 0x1215;
inline constexpr uint16_t kObjectList = 0x1218;
inline constexpr uint16_t kSaveGift = 0x1219;
inline constexpr uint16_t kBalance = 0x121E;
inline constexpr uint16_t kSitOrLie = 0x121F;
// Client to server.
inline constexpr uint16_t kMove = 0x1203;
inline constexpr uint16_t kEmotionOut = 0x120D;
inline constexpr uint16_t kHomeChat = 0x120F;

inline constexpr uint32_t kObjectRecordSize = 48;
inline constexpr uint32_t kUserRecordSize = 112;
inline constexpr uint32_t kUserRecordExtendedSize = 168;
inline constexpr uint32_t kUserEntersSize = 100;
inline constexpr uint32_t kUserEntersExtendedSize = 140;
inline constexpr uint32_t kOwnAvatarSize = 48;
inline constexpr uint32_t kOwnAvatarExtendedSize = 84;
inline constexpr uint32_t kMinDecorationSize = 56;
inline constexpr uint32_t kEmotionNameSize = 16;
inline constexpr uint32_t kGoodsTextSize = 16;
inline constexpr uint32_t kMaxChatBytes = 128;
inline constexpr uint32_t kChatIntervalSeconds = 3;
inline constexpr uint32_t kMaxGoodsEntries = 10;
inline constexpr uint32_t kDecorationValues = 12;

// The movement request's code word: this bit set for a start, clear for a
// stop.
inline constexpr uint32_t kMoveStart = 0x80000000u;

// Sit-or-lie states.
inline constexpr uint32_t kSit = 16;
inline constexpr uint32_t kLie = 17;

}  // namespace VL3D::Game::Home
