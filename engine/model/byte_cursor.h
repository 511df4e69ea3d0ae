// A bounded little-endian reader over a window of a model file. Every read
// checks the window in 64-bit arithmetic and copies bytes (floats in the file
// are often unaligned); a read that does not fit fails and leaves the output
// as it was, and the window never grows past the one it was cut from.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "engine/math/vector.h"

namespace VL3D::Qmx {

class ByteCursor {
 public:
  ByteCursor() = default;
  explicit ByteCursor(std::span<const uint8_t> bytes) : data_(bytes.data()), end_(bytes.size()) {}

  uint64_t Position() const { return pos_; }
  uint64_t Remaining() const { return end_ - pos_; }
  bool Has(uint64_t n) const { return Remaining() >= n; }

  bool U8(uint8_t& out) { return Copy(&out, 1); }
  bool U16(uint16_t& out) {
    uint8_t b[2];
    if (!Copy(b, 2)) return false;
    out = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool U32(uint32_t& out) {
    if (!Has(4)) return false;
    out = PeekU32();
    pos_ += 4;
    return true;
  }
  bool I32(int32_t& out) {
    uint32_t word;
    if (!U32(word)) return false;
    out = static_cast<int32_t>(word);
    return true;
  }
  bool F32(float& out) {
    uint32_t word;
    if (!U32(word)) return false;
    std::memcpy(&out, &word, sizeof out);
    return true;
  }
  bool Vec2(Vector2& out) { return F32(out.x) && F32(out.y); }
  bool Vec3(Vector3& out) {
    if (!Has(12)) return false;
    return F32(out.x) && F32(out.y) && F32(out.z);
  }
  // The next word without moving; 0 when fewer than 4 bytes remain.
  uint32_t PeekU32() const {
    if (!Has(4)) return 0;
    const uint8_t* p = data_ + pos_;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }

  // A fixed-width text field: the bytes before its first zero, at most
  // width of them, cut at the window's end; the cursor moves past the field.
  void Text(std::string& out, uint64_t width) {
    const uint64_t n = width < Remaining() ? width : Remaining();
    const char* start = reinterpret_cast<const char*>(data_ + pos_);
    const void* zero = std::memchr(start, 0, static_cast<size_t>(n));
    out.assign(start,
               zero ? static_cast<size_t>(static_cast<const char*>(zero) - start) : static_cast<size_t>(n));
    pos_ += n;
  }

  void Skip(uint64_t n) { pos_ += n < Remaining() ? n : Remaining(); }

  // A window over the next n bytes, cut to what remains; this cursor moves
  // past them.
  ByteCursor Take(uint64_t n) {
    ByteCursor part = *this;
    const uint64_t cut = n < Remaining() ? n : Remaining();
    part.end_ = pos_ + cut;
    pos_ += cut;
    return part;
  }

 private:
  bool Copy(void* out, uint64_t n) {
    if (!Has(n)) return false;
    std::memcpy(out, data_ + pos_, static_cast<size_t>(n));
    pos_ += n;
    return true;
  }

  const uint8_t* data_ = nullptr;
  uint64_t pos_ = 0;
  uint64_t end_ = 0;
};

}  // namespace VL3D::Qmx
