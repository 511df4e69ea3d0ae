// The place a window of this program takes among the copies running for the
// same user on the same display at once: each copy holds the first free of a few lock files, and
// its window opens at its slot's place (window_place.h), so a second
// client's window does not lie over the first one where the screen has room.
#pragma once
#include <cstdint>

namespace platform::window {

class WindowSlot {
 public:
  static constexpr int kSlots = 8;
  // How far down a window that overlaps the first goes, for each slot.
  static constexpr int32_t kOffsetPixels = 40;

  // Takes the first free slot; slot 0 when none can be held.
  WindowSlot();
  ~WindowSlot();
  WindowSlot(const WindowSlot&) = delete;
  WindowSlot& operator=(const WindowSlot&) = delete;

  int Index() const { return index_; }
  int32_t Offset() const { return index_ * kOffsetPixels; }

 private:
  int fd_ = -1;
  int index_ = 0;
};

}  // namespace platform::window
