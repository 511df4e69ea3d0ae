// The MD5 text of a byte string: 32 lower-case hexadecimal digits, high
// nibble first, digest bytes in order, then a terminator.
#pragma once
#include <cstddef>

namespace VL3D {

inline constexpr size_t kMd5HexSize = 33;

// Writes into output (kMd5HexSize bytes) and returns it; with a null output a
// new buffer is returned, which the caller releases with delete[]. Null when
// the digest cannot be computed, or when data is null and length is not 0.
char* Md5Hex(char* output, const void* data, size_t length);

}  // namespace VL3D
