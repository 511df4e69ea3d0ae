// A private pseudo-random generator with the classic C library formula and a
// 15-bit result (0 to 32767) on every platform. Protocol values that were
// computed from such a generator (the login message id, the avatars' random
// actions) use it instead of rand(), whose range differs between C libraries.
#pragma once
#include <cstdint>

namespace VL3D {

class Random15 {
 public:
  static constexpr uint32_t kMax = 32767;

  explicit Random15(uint32_t seed = 1) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }

  // 0 to kMax.
  uint32_t Next() {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ / 65536u) % 32768u;
  }

 private:
  uint32_t state_;
};

}  // namespace VL3D
