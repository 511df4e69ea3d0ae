// Plain records the home controller exchanges with the server, the avatars
// and the scene.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace VL3D::Game {

struct Float3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Float3&) const = default;
};

// The role id followed by the twelve decoration values (goods ids).
struct AvatarAppearance {
  uint32_t roleId = 0;
  std::array<uint32_t, 12> decoration{};
  bool operator==(const AvatarAppearance&) const = default;
};

// What an avatar is set up from when it enters a home: P1 and P2 are its
// movement and turn codes, P3 to P5 its pose code and seat.
struct AvatarSetUp {
  Float3 position;
  uint32_t userId = 0;
  Float3 facing;
  uint32_t p1 = 0, p2 = 0;
  AvatarAppearance appearance;
  uint32_t p3 = 0, p4 = 0, p5 = 0;
  bool operator==(const AvatarSetUp&) const = default;
};

// An avatar's movement as the full-state message reports it.
struct AvatarMotion {
  Float3 position;
  Float3 facing;
  bool hasBody = false;  // without a physics body there is no velocity
  Float3 velocity;
  uint32_t movementState = 0;  // 0 none, 1 walk, 2 run, 3 backward
  uint32_t pendingMovement = 0;
  uint32_t turnState = 0;  // 0 none, 6 left, 7 right
  uint32_t actionState = 0;

  bool Busy() const { return movementState != 0 || turnState != 0 || actionState != 0; }
};

// One entry of the user's bag (48 bytes on the wire).
struct ObjectRecord {
  uint32_t objectId = 0;
  uint32_t goodsId = 0;
  uint32_t classId = 0;
  uint32_t count = 0;
  uint32_t expireDate = 0;
  uint32_t buyDate = 0;
  uint32_t isInGift = 0;  // 1: a gift not yet saved
  uint32_t buyUid = 0;
  std::string buyUser;  // at most 16 bytes
  bool operator==(const ObjectRecord&) const = default;
};

// One entry of a buy or present request: three values passed to the server.
struct GoodsEntry {
  uint32_t a = 0, b = 0, c = 0;
};

// A furniture object of the home as a click reports it.
struct FurnitureInfo {
  uint32_t value = 0;
  uint32_t indexInHome = 0;
  uint32_t goodsId = 0;
  std::string goodsName;
};

// A click of the scene on furniture: kind, object and the hit part's name.
struct FurnitureClick {
  uint32_t kind = 0;
  const FurnitureInfo* object = nullptr;
  const char* hitPartName = nullptr;  // null when no part was hit
};

}  // namespace VL3D::Game
