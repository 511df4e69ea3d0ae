// Bounds-checked little-endian reads from a received packet. Every read
// checks the offset and width against the packet length in 64-bit
// arithmetic, so a hostile count or length can never reach past the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace VL3D::Wire {

class PacketReader {
 public:
  PacketReader(const uint8_t* data, size_t length) : data_(data), length_(data ? length : 0) {}

  size_t Length() const { return length_; }
  const uint8_t* Data() const { return data_; }

  // True when [offset, offset + width) lies inside the packet.
  bool Has(uint64_t offset, uint64_t width) const { return offset <= length_ && width <= length_ - offset; }

  // Each returns 0 for a field that does not fit; callers check Has() first
  // where a missing field must be refused rather than read as zero.
  uint16_t U16(uint64_t offset) const {
    if (!Has(offset, 2)) return 0;
    return static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
  }
  uint32_t U32(uint64_t offset) const {
    if (!Has(offset, 4)) return 0;
    return uint32_t{data_[offset]} | (uint32_t{data_[offset + 1]} << 8) |
           (uint32_t{data_[offset + 2]} << 16) | (uint32_t{data_[offset + 3]} << 24);
  }
  float F32(uint64_t offset) const {
    uint32_t bits = U32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A text field of at most `width` bytes: ends at its first zero byte, or
  // after `width` bytes when it fills the field. Cut at the packet's end.
  std::string Text(uint64_t offset, uint64_t width) const {
    if (offset >= length_) return {};
    uint64_t available = length_ - offset;
    if (width > available) width = available;
    const char* start = reinterpret_cast<const char*>(data_ + offset);
    const void* zero = std::memchr(start, 0, static_cast<size_t>(width));
    size_t n =
        zero ? static_cast<size_t>(static_cast<const char*>(zero) - start) : static_cast<size_t>(width);
    return std::string(start, n);
  }

 private:
  const uint8_t* data_;
  size_t length_;
};

}  // namespace VL3D::Wire
