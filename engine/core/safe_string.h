// Bounded copies and lengths with result codes. Every size counts characters
// of the string's kind (bytes for narrow text, UTF-16 units for wide text).
// A copy never writes past its size and always terminates a destination it was
// allowed to write; a truncated copy keeps the truncated text.
#pragma once
#include <cstddef>

#include "platform/core/result.h"

namespace VL3D {

// The largest size or length the bounded operations accept.
inline constexpr size_t kStrSafeMaxChars = 0x7FFFFFFF;
inline constexpr size_t kMaxPathChars = 260;

// S_OK when all of source fitted, E_BUFFER_TOO_SMALL when truncated,
// E_INVALIDARG (nothing written) when size is 0 or above kStrSafeMaxChars or
// destination is null. A null source copies as an empty text with E_INVALIDARG.
HRESULT StrSafeCopyA(const char* source, char* destination, size_t size);
HRESULT StrSafeCopyW(const char16_t* source, char16_t* destination, size_t size);

// Appends source to a path buffer of kMaxPathChars characters. E_INVALIDARG
// when the buffer holds no terminator within that size.
HRESULT StrSafeCatPathA(char* destination, const char* source);

// Length of text in UTF-16 units. E_INVALIDARG (length 0) for a null text or
// no terminator within kStrSafeMaxChars.
HRESULT StrSafeLenW(const char16_t* text, size_t* length);
// The length from StrSafeLenW; 0 for a null text or a failure.
size_t WStrLen(const char16_t* text);

// Length of text in bytes, at most maximum - 1. E_INVALIDARG (length 0) for a
// null text, a maximum above kStrSafeMaxChars, or no terminator within maximum.
HRESULT StrSafeLenA(const char* text, size_t maximum, size_t* length);

// StrSafeCopyA, then lower-cases the destination byte by byte (A-Z only, as
// the C locale does, trail bytes of double-byte characters included: package
// directories hash names lowered this way). Null pointers or size 0 change
// nothing and give E_INVALIDARG.
HRESULT StrCopyLower(const char* source, char* destination, size_t size);

}  // namespace VL3D
