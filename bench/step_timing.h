// Time of one step, for benchmarks that report one step against another:
// the wall clock, and the CPU time of the calling thread alone (what the
// game thread spends, without the time it waits for a software
// rasteriser's own threads).
#pragma once
#include <time.h>

#include <chrono>

namespace orv_bench {

template <class Step>
double Microseconds(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

inline double ThreadCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct StepCost {
  double wall = 0.0;       // microseconds
  double threadCpu = 0.0;  // microseconds
};

template <class Step>
StepCost MeasureStep(Step step) {
  const double cpuStart = ThreadCpuMicroseconds();
  const double wall = Microseconds(step);
  return {wall, ThreadCpuMicroseconds() - cpuStart};
}

}  // namespace orv_bench
