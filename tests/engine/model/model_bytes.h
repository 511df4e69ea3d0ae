// Byte-level helpers for model file tests: find, append and patch chunks of
// a file written by the model builder.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "tools/model-builder/byte_writer.h"

namespace orv::test {

inline uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{bytes[at + i]} << (8 * i);
  return v;
}

inline void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offset of the first top-level chunk with the tag (its tag word), or
// SIZE_MAX.
inline size_t FindChunk(const std::vector<uint8_t>& bytes, std::string_view tag) {
  size_t at = 16;
  while (at + 8 <= bytes.size()) {
    if (std::memcmp(bytes.data() + at, tag.data(), 4) == 0) return at;
    at += 8 + Get32(bytes, at + 4);
  }
  return SIZE_MAX;
}

// Appends a chunk with the tag and the payload.
inline void AppendChunk(std::vector<uint8_t>& bytes, std::string_view tag,
                        const std::vector<uint8_t>& payload) {
  VL3D::ModelBuilder::ByteWriter w;
  w.Tag(tag);
  w.U32(static_cast<uint32_t>(payload.size()));
  bytes.insert(bytes.end(), w.Bytes().begin(), w.Bytes().end());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
}

// The chunk at `at` (tag word offset), header and payload, copied.
inline std::vector<uint8_t> ChunkBytes(const std::vector<uint8_t>& bytes, size_t at) {
  return {bytes.begin() + at, bytes.begin() + at + 8 + Get32(bytes, at + 4)};
}

}  // namespace orv::test
