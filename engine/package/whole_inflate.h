// Inflating a package member whose unpacked size is known: the whole raw
// stream in one call into a buffer of exactly that size (libdeflate). Streams
// of unknown length go through InflateRaw instead.
#pragma once
#include "platform/core/result.h"

#include <cstddef>

namespace VL3D {

// Inflates the raw stream at [data, data + length) into out, which must come
// out exactly outLength bytes long: a stream that wants more or ends sooner
// fails (E_FAIL), as does damage, a null or empty input, or an outLength
// beyond 32 bits; E_OUTOFMEMORY when the inflater cannot be made. Bytes after
// the stream's end are ignored. Every stream InflateRawExact inflates gives the
// same bytes here, several times faster, and every stream refused here is
// refused there; the one difference is that libdeflate decodes the reserved
// length and distance symbols (286, 287, 30, 31), which zlib refuses.
HRESULT InflateWhole(const void* data, size_t length, void* out, size_t outLength);

}  // namespace VL3D
