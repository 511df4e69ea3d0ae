/*
 * Converts a home decoration between its little-endian byte layout and HomeDecoration. The reader
 * pulls each field through PacketReader at fixed offsets. The writer zero-fills a buffer of
 * exactly 80 + 40N bytes and stores the same fields at the same offsets, so writing a decoration
 * and reading it back gives the same fields.
 */
#include "client/home/home_decoration.h"

#include <cstring>

#include "client/wire/packet_reader.h"

namespace VL3D::Game {
namespace {

constexpr uint64_t kObjectSize = 32;
// Each object's value slot is 8 bytes wide, but only its first 4 are read or written.
constexpr uint64_t kValueSize = 8;

Float3 ReadPoint(const Wire::PacketReader& in, uint64_t offset) {
  return {in.F32(offset), in.F32(offset + 4), in.F32(offset + 8)};
}

Orientation ReadOrientation(const Wire::PacketReader& in, uint64_t offset) {
  return {in.F32(offset), in.F32(offset + 4), in.F32(offset + 8), in.F32(offset + 12)};
}

void PutU32(std::vector<uint8_t>& out, uint64_t offset, uint32_t value) {
  // Low byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutF32(std::vector<uint8_t>& out, uint64_t offset, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(out, offset, bits);
}

}  // namespace

HomeDecoration ReadHomeDecoration(const uint8_t* bytes, uint64_t size) {
  HomeDecoration out;
  if (bytes == nullptr || size < kDecorationHeaderSize) return out;
  const Wire::PacketReader in(bytes, size);
  out.usable = true;
  out.sceneGoodsId = in.U32(0);
  out.homeGoodsId = in.U32(8);
  out.homePosition = ReadPoint(in, 12);
  out.homeOrientation = ReadOrientation(in, 24);
  const uint64_t declared = in.U32(52);
  // 64-bit: a huge count cannot wrap the needed size round to a small one.
  const uint64_t count = 80 + (kObjectSize + kValueSize) * declared <= size ? declared : 0;
  // Too short for its objects, the decoration counts as one without any:
  // its values are then read where they sit with no objects (read past the
  // end they are 0).
  const uint64_t tail = kDecorationHeaderSize + kObjectSize * count;
  // For size 120 with N = 1, 80 + 40 = 120 fits, so tail is 88: the scene value is at 88, the home
  // value at 104 and the object's value at 112. With N = 2, 160 > 120, so count is 0 and tail is
  // 56.
  out.sceneValue = in.U32(tail);
  out.homeValue = in.U32(tail + 16);
  out.objects.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t at = kDecorationHeaderSize + kObjectSize * i;
    DecorationObject object;
    object.goodsId = in.U32(at);
    object.position = ReadPoint(in, at + 4);
    object.orientation = ReadOrientation(in, at + 16);
    object.value = in.U32(tail + 24 + kValueSize * i);
    out.objects.push_back(object);
  }
  return out;
}

std::vector<uint8_t> WriteHomeDecoration(const HomeDecoration& decoration) {
  const uint64_t count = decoration.objects.size();
  // The zero fill leaves every byte no field uses at 0: bytes 4 to 7, tail + 4 to tail + 15, tail
  // + 20 to tail + 23, and the upper half of each value slot.
  std::vector<uint8_t> out(80 + (kObjectSize + kValueSize) * count, 0);
  PutU32(out, 0, decoration.sceneGoodsId);
  PutU32(out, 8, decoration.homeGoodsId);
  const auto putPlacement = [&out](uint64_t at, const Float3& p, const Orientation& q) {
    PutF32(out, at, p.x), PutF32(out, at + 4, p.y), PutF32(out, at + 8, p.z);
    PutF32(out, at + 12, q.x), PutF32(out, at + 16, q.y), PutF32(out, at + 20, q.z),
        PutF32(out, at + 24, q.w);
  };
  putPlacement(12, decoration.homePosition, decoration.homeOrientation);
  PutU32(out, 52, static_cast<uint32_t>(count));
  const uint64_t tail = kDecorationHeaderSize + kObjectSize * count;
  for (uint64_t i = 0; i < count; ++i) {
    const DecorationObject& object = decoration.objects[i];
    const uint64_t at = kDecorationHeaderSize + kObjectSize * i;
    PutU32(out, at, object.goodsId);
    putPlacement(at + 4, object.position, object.orientation);
    PutU32(out, tail + 24 + kValueSize * i, object.value);
  }
  PutU32(out, tail, decoration.sceneValue);
  PutU32(out, tail + 16, decoration.homeValue);
  return out;
}

}  // namespace VL3D::Game
