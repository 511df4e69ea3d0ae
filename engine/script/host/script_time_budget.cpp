#include "engine/script/host/script_time_budget.h"

#include <time.h>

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

bool ScriptTimeBudget::Exceeded(int64_t limitNs) {
  const int64_t wall = WallNanoseconds();
  if (!marked_) {
    marked_ = true;
    wallMarkNs_ = wall;
    cpuMarkNs_ = ThreadCpuNanoseconds();
    return false;
  }
  // The thread cannot have run for longer than the wall clock went on, so
  // the cheap clock alone clears the budget until it has passed the limit.
  if (wall - wallMarkNs_ <= limitNs) return false;
  const int64_t used = ThreadCpuNanoseconds() - cpuMarkNs_;
  if (used > limitNs) return true;
  // The thread waited or was stopped for part of that time: the wall clock
  // rules again from what was really used.
  wallMarkNs_ = wall - used;
  return false;
}

}  // namespace VL3D
