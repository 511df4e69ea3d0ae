// The least-loaded choice among a run of worker threads.
#pragma once
#include <atomic>
#include <cstdint>

namespace VL3D::Game {

// The index in [first, last] with the smallest pending count; the lowest
// such index on a tie.
inline int LeastLoaded(const std::atomic<int32_t>* pending, int first, int last) {
  int best = first;
  int32_t bestCount = pending[first].load(std::memory_order_acquire);
  for (int i = first + 1; i <= last; ++i) {
    const int32_t count = pending[i].load(std::memory_order_acquire);
    if (count < bestCount) {
      best = i;
      bestCount = count;
    }
  }
  return best;
}

}  // namespace VL3D::Game
