// A home's decoration as the home server sends it: the scene and home goods,
// the home model's placement, the objects with their goods, placements and
// values, and the scene and home values. Little-endian, read field by field:
//
//   0 scene goods id; 8 home goods id; 12 home position (3 x f32);
//   24 home orientation (4 x f32); 52 object count N;
//   56 N objects of 32 bytes: goods id, position (3 x f32), orientation (4 x f32);
//   56 + 32N scene value; 72 + 32N home value; 80 + 32N N x (object value, 4 bytes)
//
// A decoration shorter than 56 bytes is not used. Its objects are used only
// when all 80 + 40N bytes are there, else N counts as 0 (the header is still
// used); the scene and home values are read where that N puts them, and read
// as 0 when that lies past the end.
#pragma once
#include <cstdint>
#include <vector>

#include "client/home/home_types.h"

namespace VL3D::Game {

inline constexpr uint32_t kDecorationHeaderSize = 56;
// Every piece of a home stands at this height.
inline constexpr float kHomePieceHeight = 4.0f;

struct Orientation {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const Orientation&) const = default;
};

struct DecorationObject {
  uint32_t goodsId = 0;
  Float3 position;
  Orientation orientation;
  uint32_t value = 0;
  bool operator==(const DecorationObject&) const = default;
};

struct HomeDecoration {
  bool usable = false;  // at least the 56-byte header
  uint32_t sceneGoodsId = 0;
  uint32_t homeGoodsId = 0;
  Float3 homePosition;
  Orientation homeOrientation;
  uint32_t sceneValue = 0;
  uint32_t homeValue = 0;
  std::vector<DecorationObject> objects;
};

// Positions keep the y they were sent with; the scene puts pieces at 4.0.
HomeDecoration ReadHomeDecoration(const uint8_t* bytes, uint64_t size);
// The bytes of a decoration (the unread fields zero).
std::vector<uint8_t> WriteHomeDecoration(const HomeDecoration& decoration);

}  // namespace VL3D::Game
