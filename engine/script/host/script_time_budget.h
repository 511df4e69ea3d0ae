// The time one script called from native code may hold the game thread,
// counted in the game thread's own CPU time: while a message box the script
// showed is up, or the process is stopped (a debugger, Ctrl+Z, a paused
// machine), the thread does not run and the budget does not run down.
//
// Each script's budget starts when the script starts (each handler of a
// raised event gets its own), so native work a script starts before the
// hook's first look (copying or searching long strings) is counted to it,
// and what an earlier script did after its own last look is not.
//
// The thread's CPU clock is a system call, and a start comes with every
// handler of every raise. A start reads only the coarse wall clock (the time
// of the last timer tick, a read of memory) while the last pair of readings
// of the wall and the CPU clock is younger than kPairReuseNs: the thread
// cannot have run longer than the wall clock went on since, so the CPU time
// at the start is known to within that and a tick. It is taken at its
// latest, which never counts time against a script. A look reads the CPU
// clock only once the wall clock has passed the limit.
#pragma once
#include <time.h>

#include <algorithm>
#include <cstdint>

namespace VL3D {

class ScriptTimeBudget {
 public:
  // Age below which the last pair of readings stands in for a CPU reading.
  static constexpr int64_t kPairReuseNs = 1'000'000;

  // A fresh budget, counted from now.
  void Start() {
    const int64_t coarse = CoarseWallNanoseconds();
    if (!pairRead_ || coarse - pairWallNs_ >= kPairReuseNs) {
      StartFromFreshPair();
      return;
    }
    // The start lies within a tick after the coarse reading.
    startWallNs_ = coarse;
    startCpuNs_ = pairCpuNs_ + std::max<int64_t>(coarse + coarseTickNs_ - pairWallNs_, 0);
  }
  // True when the thread has spent more than `limitNs` nanoseconds of its
  // CPU time since the budget started.
  bool Exceeded(int64_t limitNs);

 private:
  static int64_t CoarseWallNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
  }
  static int64_t CoarseTickNanoseconds();
  void StartFromFreshPair();

  const int64_t coarseTickNs_ = CoarseTickNanoseconds();
  // The wall clock and the thread's CPU time read together, last at a start
  // or at a look that read the CPU clock.
  bool pairRead_ = false;
  int64_t pairWallNs_ = 0;
  int64_t pairCpuNs_ = 0;
  // The wall clock at which the thread had spent nothing of the budget (or
  // earlier), and the CPU time at the budget's start (or later).
  int64_t startWallNs_ = 0;
  int64_t startCpuNs_ = 0;
};

}  // namespace VL3D
