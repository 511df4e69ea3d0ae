// Byte streams for the framing and socket tests: packets that carry their own
// u16 length and nothing else of note, and streams joined from them.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace orv_test {

using Bytes = std::vector<uint8_t>;

// `length` bytes of `fill` that start with their own length.
inline Bytes Packet(uint16_t length, uint8_t fill) {
  Bytes p(length, fill);
  p[0] = static_cast<uint8_t>(length);
  p[1] = static_cast<uint8_t>(length >> 8);
  return p;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace orv_test
