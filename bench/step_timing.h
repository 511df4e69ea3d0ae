// Wall-clock time of one step, for benchmarks that time two kinds of frame
// in the same loop and report their ratio.
#pragma once
#include <chrono>

namespace orv_bench {

template <class Step>
double Microseconds(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace orv_bench
