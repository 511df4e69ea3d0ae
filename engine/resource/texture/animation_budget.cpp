/*
 * Keeps one atomic byte count shared by the loader threads. Take and Give update it by
 * compare-and-swap retries, so concurrent callers lose no update.
 */
#include "engine/resource/texture/animation_budget.h"

#include <algorithm>

namespace VL3D {

uint64_t AnimationFrameBudget::Take(uint64_t wanted, uint64_t least) {
  least = std::min(least, wanted);
  uint64_t held = held_.load(std::memory_order_acquire);
  for (;;) {
    const uint64_t capacity = Capacity();
    const uint64_t left = held < capacity ? capacity - held : 0;
    // With capacity 100, held 90, wanted 30 and least 20: left is 10, so 20 is taken and held
    // reaches 110, past capacity.
    const uint64_t taken = std::max(std::min(wanted, left), least);
    if (held_.compare_exchange_weak(held, held + taken, std::memory_order_acq_rel)) return taken;
  }
}

void AnimationFrameBudget::Give(uint64_t bytes) {
  uint64_t held = held_.load(std::memory_order_acquire);
  // Giving more than is held leaves 0, never a wrapped value.
  while (!held_.compare_exchange_weak(held, held - std::min(held, bytes), std::memory_order_acq_rel)) {
  }
}

AnimationFrameBudget& SharedAnimationFrameBudget() {
  static AnimationFrameBudget budget;
  return budget;
}

}  // namespace VL3D
