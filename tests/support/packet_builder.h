// Builds server packets for controller tests: append little-endian fields,
// then Finish() writes the total length into the first two bytes (or keep
// a deliberately wrong length by not calling it).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace orv_test {

class PacketBuilder {
 public:
  explicit PacketBuilder(uint16_t id) { U16(0).U16(id); }

  PacketBuilder& U16(uint16_t v) {
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  PacketBuilder& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  PacketBuilder& F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  // `width` bytes: the text, cut or padded with zeros.
  PacketBuilder& Text(const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    return *this;
  }
  PacketBuilder& Raw(const std::string& data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  PacketBuilder& Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  // Writes the current size as the packet length.
  std::vector<uint8_t> Finish() {
    bytes[0] = static_cast<uint8_t>(bytes.size());
    bytes[1] = static_cast<uint8_t>(bytes.size() >> 8);
    return bytes;
  }
  // The first `n` bytes (a packet cut short), with the length field saying n.
  std::vector<uint8_t> Cut(size_t n) {
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + (n < bytes.size() ? n : bytes.size()));
    if (out.size() >= 2) {
      out[0] = static_cast<uint8_t>(out.size());
      out[1] = static_cast<uint8_t>(out.size() >> 8);
    }
    return out;
  }

  std::vector<uint8_t> bytes;
};

// The packet without its last `n` bytes, the length field saying so.
inline std::vector<uint8_t> DropLast(std::vector<uint8_t> p, size_t n) {
  p.resize(p.size() > n ? p.size() - n : 0);
  if (p.size() >= 2) {
    p[0] = static_cast<uint8_t>(p.size());
    p[1] = static_cast<uint8_t>(p.size() >> 8);
  }
  return p;
}

// Little-endian u32 at `offset` of a sent packet.
inline uint32_t U32At(const std::vector<uint8_t>& p, size_t offset) {
  return uint32_t{p[offset]} | uint32_t{p[offset + 1]} << 8 | uint32_t{p[offset + 2]} << 16 |
         uint32_t{p[offset + 3]} << 24;
}
inline uint16_t U16At(const std::vector<uint8_t>& p, size_t offset) {
  return static_cast<uint16_t>(p[offset] | p[offset + 1] << 8);
}

}  // namespace orv_test
