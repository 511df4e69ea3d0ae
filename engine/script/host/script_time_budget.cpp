#include "engine/script/host/script_time_budget.h"

#include <time.h>

#include <algorithm>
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

void ScriptTimeBudget::StartCall() {
  pairWallNs_ = WallNanoseconds();
  pairCpuNs_ = ThreadCpuNanoseconds();
  lastLookWallNs_ = pairWallNs_;
  Restart();
}

bool ScriptTimeBudget::Exceeded(int64_t limitNs) {
  const int64_t wall = WallNanoseconds();
  if (!started_) {
    started_ = true;
    startCpuKnown_ = false;
    startWallNs_ = lastLookWallNs_;
  }
  lastLookWallNs_ = wall;
  // The thread cannot have run for longer than the wall clock went on, so
  // the cheap clock alone clears the budget until it has passed the limit.
  if (wall - startWallNs_ <= limitNs) return false;
  const int64_t cpu = ThreadCpuNanoseconds();
  if (!startCpuKnown_) {
    // Not read at the start: between the last pair of readings and the
    // start the thread ran at most as long as the wall clock went on.
    startCpuKnown_ = true;
    startCpuNs_ = std::min(cpu, pairCpuNs_ + (startWallNs_ - pairWallNs_));
  }
  pairWallNs_ = wall;
  pairCpuNs_ = cpu;
  const int64_t used = cpu - startCpuNs_;
  if (used > limitNs) return true;
  // The thread waited or was stopped for part of that time: the wall clock
  // rules again from what was really used.
  startWallNs_ = wall - used;
  return false;
}

}  // namespace VL3D
