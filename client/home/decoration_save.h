// The decoration list the owner of a home sends when an edit is saved, and
// its reading on the server side. Little-endian, field by field:
//
//   0 the edit-mode environment's value; 4 zero; 8 the teleporter's value;
//   12 its position (3 x f32); 24 its rotation quaternion (4 x f32);
//   40 (0, 0, 1) as 3 x f32; 52 K = the number of other pieces;
//   56 K pieces of 32 bytes: value, position (3 x f32), rotation (4 x f32)
//
// A home holds one teleporter and at most 100 other pieces.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "client/home/home_decoration.h"

namespace VL3D::Game {

inline constexpr uint32_t kSavedPieceSize = 32;
inline constexpr uint32_t kMaxSavedPieces = 100;

struct SavedPiece {
  uint32_t value = 0;
  Float3 position;
  Orientation rotation;
  bool operator==(const SavedPiece&) const = default;
};

struct DecorationSave {
  uint32_t environmentValue = 0;
  SavedPiece teleporter;
  std::vector<SavedPiece> pieces;  // every piece but the teleporter, in order
  bool operator==(const DecorationSave&) const = default;
};

// Empty when there are more than kMaxSavedPieces other pieces.
std::vector<uint8_t> WriteDecorationSave(const DecorationSave& save);
// Nothing for a list shorter than its header or than its K pieces, or with
// more than kMaxSavedPieces of them.
std::optional<DecorationSave> ReadDecorationSave(const uint8_t* bytes, uint64_t size);

}  // namespace VL3D::Game
