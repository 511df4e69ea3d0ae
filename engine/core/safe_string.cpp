/*
 * Implements the bounded copies and lengths with two templates shared by the narrow and wide
 * forms; the path append and the lower-casing copy are built on their results.
 */
#include "engine/core/safe_string.h"

#include "engine/core/ascii_case.h"

namespace VL3D {
namespace {

template <class Char>
HRESULT CopyBounded(const Char* source, Char* destination, size_t size) {
  if (destination == nullptr || size == 0 || size > kStrSafeMaxChars) return E_INVALIDARG;
  if (source == nullptr) {
    destination[0] = 0;
    return E_INVALIDARG;
  }
  size_t i = 0;
  // At most size - 1 characters are copied and the result looks at source[i], so size 4 with
  // "abcd" writes "abc" and reports E_BUFFER_TOO_SMALL because source[3] is 'd'.
  for (; i + 1 < size && source[i] != 0; ++i) destination[i] = source[i];
  destination[i] = 0;
  return source[i] == 0 ? S_OK : E_BUFFER_TOO_SMALL;
}

template <class Char>
HRESULT LengthBounded(const Char* text, size_t maximum, size_t* length) {
  size_t n = 0;
  if (text != nullptr && maximum <= kStrSafeMaxChars) {
    while (n < maximum && text[n] != 0) ++n;
  }
  // n < maximum means a terminator was found inside the bound: maximum 260 accepts 259 characters
  // and rejects 260.
  const bool ok = text != nullptr && maximum <= kStrSafeMaxChars && n < maximum;
  if (length != nullptr) *length = ok ? n : 0;
  return ok ? S_OK : E_INVALIDARG;
}

}  // namespace

HRESULT StrSafeCopyA(const char* source, char* destination, size_t size) {
  return CopyBounded(source, destination, size);
}

HRESULT StrSafeCopyW(const char16_t* source, char16_t* destination, size_t size) {
  return CopyBounded(source, destination, size);
}

HRESULT StrSafeCatPathA(char* destination, const char* source) {
  size_t used = 0;
  if (Failed(StrSafeLenA(destination, kMaxPathChars, &used))) return E_INVALIDARG;
  // used is below kMaxPathChars here, so at least one character of room remains for the
  // terminator.
  return StrSafeCopyA(source, destination + used, kMaxPathChars - used);
}

HRESULT StrSafeLenW(const char16_t* text, size_t* length) {
  return LengthBounded(text, kStrSafeMaxChars, length);
}

size_t WStrLen(const char16_t* text) {
  size_t n = 0;
  return Succeeded(StrSafeLenW(text, &n)) ? n : 0;
}

HRESULT StrSafeLenA(const char* text, size_t maximum, size_t* length) {
  return LengthBounded(text, maximum, length);
}

HRESULT StrCopyLower(const char* source, char* destination, size_t size) {
  if (source == nullptr || destination == nullptr || size == 0) return E_INVALIDARG;
  const HRESULT hr = StrSafeCopyA(source, destination, size);
  // A truncated copy is still lowered, and E_BUFFER_TOO_SMALL is passed on.
  if (hr == E_INVALIDARG) return hr;
  for (char* p = destination; *p != 0; ++p) *p = AsciiLower(*p);
  return hr;
}

}  // namespace VL3D
