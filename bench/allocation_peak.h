// Counts the bytes allocated through operator new and not yet freed while a
// scope is open, and the most at once: a benchmark's peak memory above what
// it held before. One scope at a time.
#pragma once
#include <cstddef>

namespace orv_bench {

class AllocationPeak {
 public:
  AllocationPeak();
  ~AllocationPeak();
  AllocationPeak(const AllocationPeak&) = delete;
  AllocationPeak& operator=(const AllocationPeak&) = delete;

  // The most bytes held at once since the scope opened, beyond what was held
  // when it opened.
  size_t PeakBytes() const;
};

}  // namespace orv_bench
