/*
 * Turns an errno value left by a failed file call into the Windows error number that the engine's
 * file operations report.
 */
#include "platform/fs/win_error.h"

#include <cerrno>

namespace platform::fs {

int32_t WinErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return kErrorAccessDenied;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case ENAMETOOLONG:
      return kErrorFilenameTooLong;
    case ETXTBSY:
    case EBUSY:
      return kErrorSharingViolation;
    case EIO:
      return kErrorWriteFault;
    // Any other errno, 0 included, becomes access denied, so callers that only test for 0 still
    // see a failure.
    default:
      return kErrorAccessDenied;
  }
}

}  // namespace platform::fs
