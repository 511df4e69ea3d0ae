#include "platform/window/window_slot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::window {

namespace {

// The screen the windows open on: copies on other X or Wayland displays
// never overlap, so they count their slots apart. Only letters, digits and
// dots of the name go into a file name.
std::string DisplayName() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (display == nullptr || display[0] == '\0') display = std::getenv("DISPLAY");
  std::string name;
  for (const char* c = display; c != nullptr && *c != '\0' && name.size() < 32; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' ? *c : '_';
  return name;
}

// The user's runtime folder, else the temporary one; the lock files carry
// the user id, so users sharing /tmp do not share slots.
std::string LockPath(const std::string& display, int slot) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime != nullptr && runtime[0] == '/' ? runtime : "/tmp";
  char name[96];
  std::snprintf(name, sizeof name, "/orvine-window-%u-%s-%d.lock", static_cast<unsigned>(getuid()),
                display.c_str(), slot);
  return folder + name;
}

}  // namespace

WindowSlot::WindowSlot() {
  const std::string display = DisplayName();
  for (int slot = 0; slot < kSlots; ++slot) {
    const int fd = open(LockPath(display, slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
