// The saved decoration list: bytes laid out by hand, the piece limit, and
// the server side's reading of hostile lists.
#include <gtest/gtest.h>

#include <cstring>

#include "client/home/decoration_save.h"

namespace {

using namespace VL3D::Game;

// Writes the low byte first, so the expected bytes do not depend on the host's byte order.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Lays out each float by its bit pattern, four bytes apiece, starting at at.
void PutF32(std::vector<uint8_t>& out, size_t at, std::initializer_list<float> values) {
  for (float v : values) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutU32(out, at, bits);
    at += 4;
  }
}

// Piece i gets id 100 + i and position (i, 4, 2i), so a reordered or dropped piece shows in the
// comparisons.
DecorationSave WithPieces(size_t count) {
  DecorationSave save;
  save.environmentValue = 0xA1B2C3D4;
  save.teleporter = {7, {1.5f, 4, -2}, {0, 0.6f, 0, 0.8f}};
  for (size_t i = 0; i < count; ++i)
    save.pieces.push_back({static_cast<uint32_t>(100 + i), {float(i), 4, 2.0f * float(i)}, {0, 1, 0, 0}});
  return save;
}

TEST(DecorationSave, ThreePiecesGoldenBytes) {
  // The header holds the value at 0, the teleporter id at 8, its ten floats from 12 and the piece
  // count at 52; each piece is an id and seven floats, 32 bytes, so two pieces end at 120.
  std::vector<uint8_t> expected(56 + 2 * 32, 0);
  PutU32(expected, 0, 0xA1B2C3D4);
  PutU32(expected, 8, 7);
  PutF32(expected, 12, {1.5f, 4, -2, 0, 0.6f, 0, 0.8f, 0, 0, 1});
  PutU32(expected, 52, 2);
  PutU32(expected, 56, 100);
  PutF32(expected, 60, {0, 4, 0, 0, 1, 0, 0});
  PutU32(expected, 88, 101);
  PutF32(expected, 92, {1, 4, 2, 0, 1, 0, 0});
  EXPECT_EQ(WriteDecorationSave(WithPieces(2)), expected);
}

TEST(DecorationSave, AHundredAndOnePiecesAtMostAndTheReaderAgrees) {
  const std::vector<uint8_t> full = WriteDecorationSave(WithPieces(100));
  // 56 + 100 x 32 = 3256.
  EXPECT_EQ(full.size(), 3256u);
  EXPECT_TRUE(WriteDecorationSave(WithPieces(101)).empty());
  std::optional<DecorationSave> back = ReadDecorationSave(full.data(), full.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, WithPieces(100));

  // Refused: short headers, cut pieces, counts past the limit or the end.
  EXPECT_FALSE(ReadDecorationSave(full.data(), 55));
  EXPECT_FALSE(ReadDecorationSave(full.data(), full.size() - 1));
  EXPECT_FALSE(ReadDecorationSave(nullptr, 0));
  std::vector<uint8_t> hostile = full;
  // 0x08000000 pieces of 32 bytes make 2^32, which wraps to 0 in 32 bits and would seem to fit the
  // 56-byte header.
  for (uint32_t count : {101u, 0xFFFFFFFFu, 0x08000000u}) {
    PutU32(hostile, 52, count);
    EXPECT_FALSE(ReadDecorationSave(hostile.data(), hostile.size())) << count;
  }
  // With a count of 0 the trailing piece bytes are extra, and the reader still accepts the list
  // with no pieces.
  PutU32(hostile, 52, 0);
  ASSERT_TRUE(ReadDecorationSave(hostile.data(), hostile.size()));
  EXPECT_TRUE(ReadDecorationSave(hostile.data(), hostile.size())->pieces.empty());
}

}  // namespace
