#include "engine/script/host/script_time_budget.h"

#include <chrono>

namespace VL3D {
namespace {

int64_t WallNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A system call, some ten times the cost of the wall clock.
int64_t ThreadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

int64_t ScriptTimeBudget::CoarseTickNanoseconds() {
  timespec tick{};
  clock_getres(CLOCK_MONOTONIC_COARSE, &tick);
  return int64_t{tick.tv_sec} * 1'000'000'000 + tick.tv_nsec;
}

void ScriptTimeBudget::StartFromFreshPair() {
  pairRead_ = true;
  pairWallNs_ = WallNanoseconds();
  pairCpuNs_ = ThreadCpuNanoseconds();
  startWallNs_ = pairWallNs_;
  startCpuNs_ = pairCpuNs_;
}

bool ScriptTimeBudget::Exceeded(int64_t limitNs) {
  const int64_t wall = WallNanoseconds();
  // The thread cannot have run for longer than the wall clock went on, so
  // the cheap clock alone clears the budget until it has passed the limit.
  if (wall - startWallNs_ <= limitNs) return false;
  const int64_t cpu = ThreadCpuNanoseconds();
  if (cpu < pairCpuNs_) {
    // The pair was read by another thread (a forked child's clock starts
    // again from zero): all this thread ran bounds what the script used.
    startCpuNs_ = cpu - std::min(cpu, wall - startWallNs_);
  }
  pairWallNs_ = wall;
  pairCpuNs_ = cpu;
  const int64_t used = std::max<int64_t>(cpu - startCpuNs_, 0);
  if (used > limitNs) return true;
  // The thread waited or was stopped for part of that time: the wall clock
  // rules again from what was really used.
  startWallNs_ = wall - used;
  return false;
}

}  // namespace VL3D
