// Result codes shared by every layer of the engine, the client and the updater.
// HRESULT style: 0 is success, negative values are failures.
#pragma once
#include <cstdint>

using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// Invalid handle, also "member not found" in packages.
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// Duplicate or unexpected state.
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
// Refused: a window that is a style template, hidden, disabled or fading out.
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
// A null buffer.
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
// The destination is too small; the truncated text is still terminated.
inline constexpr HRESULT E_BUFFER_TOO_SMALL = static_cast<HRESULT>(0x8007007Au);
// A file larger than its reader's bound; nothing of it was read.
inline constexpr HRESULT E_FILE_TOO_LARGE = static_cast<HRESULT>(0x800700DFu);

inline constexpr bool Succeeded(HRESULT hr) {
  return hr >= 0;
}
inline constexpr bool Failed(HRESULT hr) {
  return hr < 0;
}
