/*
 * Holds a non-blocking exclusive flock on a lock file in the program folder for as long as the
 * object lives.
 */
#include "updater/core/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace Wendrel {

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

InstanceLock::Result InstanceLock::Acquire(const std::string& folder) {
  // A second Acquire on a held lock succeeds without reopening the file.
  if (fd_ >= 0) return Result::kAcquired;
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kFileName;
  // O_NOFOLLOW refuses a symlink at that path, and O_CLOEXEC keeps the descriptor out of spawned
  // programs.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return Result::kFailed;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    close(fd);
    // EWOULDBLOCK means another process holds the lock.
    return err == EWOULDBLOCK ? Result::kAlreadyRunning : Result::kFailed;
  }
  fd_ = fd;
  return Result::kAcquired;
}

}  // namespace Wendrel
