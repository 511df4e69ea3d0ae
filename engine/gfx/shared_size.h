// Sizes of the window and the device, and the form in which one thread sets a
// size that another reads.
#pragma once
#include <atomic>
#include <cstdint>

namespace VL3D {

struct Size {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const Size&) const = default;
};

// A size set by one thread and read by others: width in the high half and
// height in the low half of one atomic word, so a reader never sees half of a
// new size. Assigned and read as a plain Size.
class SharedSize {
 public:
  constexpr SharedSize(Size size = {}) : packed_(Pack(size)) {}
  SharedSize(const SharedSize&) = delete;
  SharedSize& operator=(const SharedSize&) = delete;

  SharedSize& operator=(Size size) {
    packed_.store(Pack(size), std::memory_order_release);
    return *this;
  }
  operator Size() const { return Load(); }
  Size Load() const { return Unpack(packed_.load(std::memory_order_acquire)); }
  // Stores size; true when it differs from the size before.
  bool Exchange(Size size) { return packed_.exchange(Pack(size), std::memory_order_acq_rel) != Pack(size); }

 private:
  static constexpr uint64_t Pack(Size size) { return (uint64_t{size.width} << 32) | size.height; }
  static constexpr Size Unpack(uint64_t packed) {
    return Size{static_cast<uint32_t>(packed >> 32), static_cast<uint32_t>(packed)};
  }

  std::atomic<uint64_t> packed_;
};

}  // namespace VL3D
