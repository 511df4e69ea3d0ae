// Members inflate whole with libdeflate; zlib's streaming inflater is the
// reference. Every stream zlib inflates must inflate to the same bytes, and
// every stream libdeflate refuses zlib must refuse too. (libdeflate decodes
// the reserved length and distance symbols that zlib refuses, so a damaged
// stream may pass the one and not the other; the converse never.) Input: a
// 2-byte little-endian output size, then the stream.
#include "engine/package/raw_deflate.h"
#include "engine/package/whole_inflate.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t outLength = data[0] | (size_t{data[1]} << 8);
  const uint8_t* stream = data + 2;
  const size_t streamLength = size - 2;
  std::vector<uint8_t> whole(outLength + 1), zlib(outLength + 1);
  const HRESULT a = VL3D::InflateWhole(stream, streamLength, whole.data(), outLength);
  const HRESULT b = VL3D::InflateRawExact(stream, streamLength, zlib.data(), outLength);
  if (b == S_OK && a != S_OK) __builtin_trap();
  if (b == S_OK && std::memcmp(whole.data(), zlib.data(), outLength) != 0) __builtin_trap();
  return 0;
}
