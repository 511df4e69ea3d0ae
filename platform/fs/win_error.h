// Windows error numbers that the file operations of the engine report when a
// file cannot be opened or created (callers test for 0 only).
#pragma once
#include <cstdint>

namespace platform::fs {

inline constexpr int32_t kErrorFileNotFound = 2;
inline constexpr int32_t kErrorPathNotFound = 3;
inline constexpr int32_t kErrorAccessDenied = 5;
inline constexpr int32_t kErrorNotEnoughMemory = 8;
inline constexpr int32_t kErrorWriteFault = 29;
inline constexpr int32_t kErrorReadFault = 30;
inline constexpr int32_t kErrorSharingViolation = 32;
inline constexpr int32_t kErrorDiskFull = 112;
inline constexpr int32_t kErrorInvalidName = 123;
inline constexpr int32_t kErrorFilenameTooLong = 206;

// The Windows error number closest to an errno value; never 0.
int32_t WinErrorFromErrno(int error);

}  // namespace platform::fs
