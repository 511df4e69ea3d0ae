// Little-endian writer for model files, field by field, with size words
// filled in once what they measure is written.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace VL3D::ModelBuilder {

class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) U8(static_cast<uint8_t>(v >> shift));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) {
    uint32_t word;
    std::memcpy(&word, &v, sizeof word);
    U32(word);
  }
  void Vec2(const Vector2& v) {
    F32(v.x);
    F32(v.y);
  }
  void Vec3(const Vector3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  // Four characters, in file order.
  void Tag(std::string_view tag) {
    for (size_t i = 0; i < 4; ++i) U8(i < tag.size() ? static_cast<uint8_t>(tag[i]) : 0);
  }
  // A text in a zero-filled field of width bytes; longer texts are cut.
  void Text(std::string_view text, size_t width) {
    for (size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  }

  // A size word to be filled by EndSize; returns its offset.
  size_t BeginSize() {
    const size_t at = bytes_.size();
    U32(0);
    return at;
  }
  // Inclusive: the size counts its own word; otherwise only what follows it.
  void EndSize(size_t at, bool inclusive) {
    uint32_t size = static_cast<uint32_t>(bytes_.size() - at - (inclusive ? 0 : 4));
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(size >> (8 * i));
  }

  size_t Size() const { return bytes_.size(); }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace VL3D::ModelBuilder
