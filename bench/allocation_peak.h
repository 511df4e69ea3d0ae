// Counts the bytes the program holds through operator new while a scope is
// open, and the most it held at once: a benchmark's peak memory above what
// it held before.
#pragma once
#include <cstddef>

namespace orv_bench {

class AllocationPeak {
 public:
  AllocationPeak();
  ~AllocationPeak();
  AllocationPeak(const AllocationPeak&) = delete;
  AllocationPeak& operator=(const AllocationPeak&) = delete;

  // The most bytes held at once since the scope opened, less what was held
  // when it opened.
  size_t PeakBytes() const;

 private:
  size_t start_;
};

}  // namespace orv_bench
