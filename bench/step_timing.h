// Time of one step, for benchmarks that time two kinds of frame in the same
// loop and report their ratio: the wall clock, and the CPU time of the
// calling thread alone (what the game thread spends, without the time it
// waits for a software rasteriser's own threads).
#pragma once
#include <time.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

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

  StepCost& operator+=(const StepCost& other) {
    wall += other.wall;
    threadCpu += other.threadCpu;
    return *this;
  }
};

template <class Step>
StepCost MeasureStep(Step step) {
  const double cpuStart = ThreadCpuMicroseconds();
  const double wall = Microseconds(step);
  return {wall, ThreadCpuMicroseconds() - cpuStart};
}

// Times `frame(true)` against the empty `frame(false)`, alternating in every
// iteration so both see the same machine, and reports us_<name>_frame,
// us_empty_frame, <name>_vs_empty, own_cpu_vs_empty (the game thread's CPU
// time of the frame over the empty frame's whole time), us_<name>_own_cpu
// and us_empty_own_cpu.
template <class Frame>
void ReportFrameVsEmpty(benchmark::State& state, const std::string& name, Frame frame) {
  StepCost full, empty;
  for (auto _ : state) {
    full += MeasureStep([&] { frame(true); });
    empty += MeasureStep([&] { frame(false); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_" + name + "_frame"] = full.wall / n;
  state.counters["us_empty_frame"] = empty.wall / n;
  state.counters[name + "_vs_empty"] = full.wall / empty.wall;
  state.counters["own_cpu_vs_empty"] = full.threadCpu / empty.wall;
  state.counters["us_" + name + "_own_cpu"] = full.threadCpu / n;
  state.counters["us_empty_own_cpu"] = empty.threadCpu / n;
}

}  // namespace orv_bench
