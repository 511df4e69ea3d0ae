// Whole-file reads and writes on disk. Paths are engine paths (GBK,
// backslashes, any letter case), resolved inside the program folder.
//
// Results mix result codes and Windows error numbers: a file that cannot be
// opened or created gives its Windows error number (a positive value), so
// callers test for 0, never with Succeeded().
#pragma once
#include "engine/package/file_buffer.h"
#include "platform/core/result.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace VL3D {

// The size limit of ReadFileIntoBuffer: files must be smaller.
inline constexpr uint32_t kReadIntoBufferLimit = 0xFFFFF;

// Reads a whole file into a new buffer of size + 1 bytes with a terminator.
// 0; the Windows error number when it cannot be opened; E_HANDLE when the size
// cannot be taken; E_OUTOFMEMORY; E_FAIL when the read fails or comes short.
// On failure out is empty.
HRESULT LoadDiskFile(std::string_view path, FileBuffer& out);
// The same for a reader with a bound: a file larger than maxBytes (its size
// taken from the open file, and never more read than that size) gives
// E_FILE_TOO_LARGE and reads nothing.
HRESULT LoadDiskFile(std::string_view path, FileBuffer& out, uint64_t maxBytes);
inline HRESULT ReadFileToBuffer(std::string_view path, FileBuffer& out) {
  return LoadDiskFile(path, out);
}

// Reads a whole file of less than 0xFFFFF bytes into the caller's buffer of
// `capacity` bytes and terminates it. E_POINTER for a null buffer or size;
// E_UNEXPECTED for a file too large for the limit; E_BUFFER_TOO_SMALL when
// the file and its terminator do not fit the capacity; otherwise as above.
HRESULT ReadFileIntoBuffer(std::string_view path, char* buffer, size_t capacity, uint32_t* size);

// Creates or replaces the file with the buffer (atomically: written beside
// it, synced, renamed; a failure leaves the old file as it was). Zero bytes
// make an empty file. 0; E_POINTER for a null buffer; the
// Windows error number when it cannot be created; E_UNEXPECTED when fewer
// bytes were written than asked.
HRESULT WriteWholeFile(std::string_view path, size_t length, const void* buffer);
inline HRESULT SaveBufferToFile(std::string_view path, size_t length, const void* buffer) {
  return WriteWholeFile(path, length, buffer);
}

}  // namespace VL3D
