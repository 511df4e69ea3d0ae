// The decoded frames of all animated pictures together. One picture is
// bounded by the decoder's limits; a layout with many of them would still
// hold each one's share, so the process keeps one total: the pictures that
// come first keep their frames, later ones get what is left.
#pragma once
#include <atomic>
#include <cstdint>

namespace VL3D {

class AnimationFrameBudget {
 public:
  // Frames of all animations together, in bytes of pixels: two of the
  // largest single pictures, or hundreds of ordinary ones.
  static constexpr uint64_t kDefaultCapacity = uint64_t{128} << 20;

  explicit AnimationFrameBudget(uint64_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  // Takes up to `wanted` bytes: what the capacity has left, but never less
  // than `least` (a picture keeps its first frame, as a still picture would,
  // even when the budget is spent). Returns the bytes taken.
  uint64_t Take(uint64_t wanted, uint64_t least);
  void Give(uint64_t bytes);

  uint64_t Held() const { return held_.load(std::memory_order_acquire); }
  uint64_t Capacity() const { return capacity_.load(std::memory_order_acquire); }
  // Tests bound it lower.
  void SetCapacity(uint64_t capacity) { capacity_.store(capacity, std::memory_order_release); }

 private:
  std::atomic<uint64_t> held_{0};
  std::atomic<uint64_t> capacity_;
};

// The one budget of the process's textures (loader threads decode at once).
AnimationFrameBudget& SharedAnimationFrameBudget();

}  // namespace VL3D
