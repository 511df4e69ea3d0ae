// Raw deflate streams (zlib, window bits -15): package members and version
// lists.
#pragma once
#include "engine/package/file_buffer.h"
#include "platform/core/result.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VL3D {

// Inflates a whole raw stream into a new terminated buffer. Fails (E_FAIL) on a
// null or empty input, a damaged or unfinished stream, or output beyond
// maxOutput bytes; E_OUTOFMEMORY when memory runs out.
HRESULT InflateRaw(const void* data, size_t length, size_t maxOutput, FileBuffer& out);

// Inflates a whole raw stream into out, which must come out exactly
// outLength bytes long: no more (the stream is not followed further), no less.
// Members are read with InflateWhole; this streaming twin is its reference.
HRESULT InflateRawExact(const void* data, size_t length, void* out, size_t outLength);

// Deflates bytes (default level, memory level 8, default strategy) into out.
// An empty input gives the stream of an empty member.
HRESULT DeflateRaw(const void* data, size_t length, std::vector<uint8_t>& out);

// The most a raw stream of `stored` bytes can inflate to (deflate never does
// better than about 1,032 to 1); larger claims are damage.
inline uint64_t MaxInflatedSize(uint64_t stored) {
  return stored * 1032 + 1024;
}

}  // namespace VL3D
