// Builds an outgoing packet field by field, little-endian. The packet's
// bytes start zeroed, so fields the protocol leaves unset go out as zero.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace VL3D::Wire {

class PacketWriter {
 public:
  // A packet of `length` bytes starting with {u16 length, u16 id}.
  PacketWriter(uint16_t length, uint16_t id) : bytes_(length, 0) {
    U16(0, length);
    U16(2, id);
  }

  void U16(size_t offset, uint16_t value) {
    if (!Fits(offset, 2)) return;
    bytes_[offset] = static_cast<uint8_t>(value);
    bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
  void U32(size_t offset, uint32_t value) {
    if (!Fits(offset, 4)) return;
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  void F32(size_t offset, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    U32(offset, bits);
  }
  // Copies raw bytes (no terminator is added).
  void Bytes(size_t offset, const void* data, size_t size) {
    if (size == 0 || !Fits(offset, size)) return;
    std::memcpy(bytes_.data() + offset, data, size);
  }
  // A fixed text field of `width` bytes: the text cut to width - 1 bytes and
  // terminated (the rest of the field stays zero).
  void TerminatedText(size_t offset, size_t width, std::string_view text) {
    if (width == 0) return;
    Bytes(offset, text.data(), text.size() < width - 1 ? text.size() : width - 1);
  }

  const std::vector<uint8_t>& Packet() const { return bytes_; }
  const uint8_t* Data() const { return bytes_.data(); }
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }

 private:
  bool Fits(size_t offset, size_t width) const {
    return offset <= bytes_.size() && width <= bytes_.size() - offset;
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace VL3D::Wire
