// What one update run may hold in memory: it downloads every changed file
// before it rebuilds anything, so besides each download's own limit the run
// as a whole has a budget, and each download may take only what is left.
#pragma once
#include <algorithm>
#include <cstddef>

#include "platform/http/transfer.h"

namespace VL3D::HTTP {

inline constexpr size_t kUpdateRunBudgetBytes = size_t{1} << 30;

class DownloadBudget {
 public:
  explicit DownloadBudget(size_t totalBytes = kUpdateRunBudgetBytes) : left_(totalBytes) {}

  // The body limit of the next download.
  size_t NextLimit() const { return std::min(platform::http::kDefaultMaxBodyBytes, left_); }
  // Counts a download that arrived; it was no larger than NextLimit().
  void Spend(size_t bytes) { left_ -= std::min(bytes, left_); }

 private:
  size_t left_;
};

}  // namespace VL3D::HTTP
