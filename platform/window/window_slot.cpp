#include "platform/window/window_slot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::window {

namespace {

// The user's runtime folder, else the temporary one; the lock files carry
// the user id, so users sharing /tmp do not share slots.
std::string LockPath(int slot) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime != nullptr && runtime[0] == '/' ? runtime : "/tmp";
  char name[64];
  std::snprintf(name, sizeof name, "/orvine-window-%u-%d.lock", static_cast<unsigned>(getuid()), slot);
  return folder + name;
}

}  // namespace

WindowSlot::WindowSlot() {
  for (int slot = 0; slot < kSlots; ++slot) {
    const int fd = open(LockPath(slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    // The lock goes with this open file, so it ends with the process.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      index_ = slot;
      return;
    }
    close(fd);
  }
}

WindowSlot::~WindowSlot() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace platform::window
