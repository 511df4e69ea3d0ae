// Keeps a second updater from running on the same program folder: an
// exclusive lock on a lock file there, released when the process ends.
#pragma once
#include <string>

namespace Wendrel {

class InstanceLock {
 public:
  enum class Result { kAcquired, kAlreadyRunning, kFailed };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // folder is a real directory path.
  Result Acquire(const std::string& folder);

  static constexpr const char* kFileName = "Wendrel.lock";

 private:
  int fd_ = -1;
};

}  // namespace Wendrel
