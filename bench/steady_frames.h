// Times one kind of frame against the empty frame (the same clear, scene
// and present with nothing drawn), each in a steady loop of its own: a
// frame's cost depends on what the device and the driver did just before
// it, so frames that alternate with another kind cost more than in a loop
// of their own, and how much more follows the machine's load. Each frame
// runs until its pixels are done (`finish`).
//
// Reports, from the median frame of each loop: us_<name>_frame,
// us_empty_frame, <name>_vs_empty (the wall-clock ratio),
// us_<name>_own_cpu, us_empty_own_cpu (the calling thread's CPU time: what
// our code and the driver's work on the game thread cost, without the
// rasteriser's threads) and own_cpu_vs_empty (that time of the frame over
// the empty frame's wall time). heap_moves_per_frame is the share of as
// many frames again, untimed, in which the heap took memory from the
// system or gave some back (HeapWatch, read after the frame's calls and
// after its pixels).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/heap_watch.h"
#include "bench/step_timing.h"

namespace orv_bench {

// Frames of a kind run before its loop, so that the loop starts on a
// device that has just drawn that kind.
inline constexpr int kSettlingFrames = 5;

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 != 0) return *middle;
  return (*middle + *std::max_element(values.begin(), middle)) / 2.0;
}

struct FrameCosts {
  std::vector<double> wall;       // microseconds per frame
  std::vector<double> threadCpu;  // microseconds per frame

  void Add(const StepCost& cost) {
    wall.push_back(cost.wall);
    threadCpu.push_back(cost.threadCpu);
  }
};

// frame(content) hands one frame to the driver, the frame of its kind when
// content is true, else the empty frame; finish() waits for its pixels.
template <class Frame, class Finish>
void ReportFrameVsEmpty(benchmark::State& state, const std::string& name, Frame frame, Finish finish) {
  const auto whole = [&](bool content) {
    frame(content);
    finish();
  };
  const auto count = static_cast<int64_t>(state.max_iterations);
  FrameCosts empty, full;
  for (int i = 0; i < kSettlingFrames; ++i) whole(false);
  for (int64_t i = 0; i < count; ++i) empty.Add(MeasureStep([&] { whole(false); }));
  for (int i = 0; i < kSettlingFrames; ++i) whole(true);
  for (auto _ : state) full.Add(MeasureStep([&] { whole(true); }));
  int64_t heapMoves = 0;
  for (int64_t i = 0; i < count; ++i) {
    HeapWatch watch;
    frame(true);
    watch.Check();
    finish();
    watch.Check();
    heapMoves += watch.Moved() ? 1 : 0;
  }
  const double emptyWall = Median(empty.wall);
  const double fullWall = Median(full.wall);
  const double fullCpu = Median(full.threadCpu);
  state.counters["us_" + name + "_frame"] = fullWall;
  state.counters["us_empty_frame"] = emptyWall;
  state.counters[name + "_vs_empty"] = fullWall / emptyWall;
  state.counters["own_cpu_vs_empty"] = fullCpu / emptyWall;
  state.counters["us_" + name + "_own_cpu"] = fullCpu;
  state.counters["us_empty_own_cpu"] = Median(empty.threadCpu);
  state.counters["heap_moves_per_frame"] = count > 0 ? static_cast<double>(heapMoves) / count : 0.0;
}

}  // namespace orv_bench
