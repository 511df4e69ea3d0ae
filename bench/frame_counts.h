// What one frame handed to the OpenGL device: draws_per_frame and
// triangles_per_frame (both 0 on another device).
#pragma once
#include <benchmark/benchmark.h>

#include "platform/gfx/gl/gl_device.h"

namespace orv_bench {

template <class Frame>
void ReportFrameCounts(benchmark::State& state, const platform::gfx::IDevice& device, Frame frame) {
  const auto* gl = dynamic_cast<const platform::gfx::GlDevice*>(&device);
  const uint64_t draws = gl != nullptr ? gl->DrawCalls() : 0;
  const uint64_t triangles = gl != nullptr ? gl->Triangles() : 0;
  frame();
  state.counters["draws_per_frame"] = gl != nullptr ? static_cast<double>(gl->DrawCalls() - draws) : 0.0;
  state.counters["triangles_per_frame"] =
      gl != nullptr ? static_cast<double>(gl->Triangles() - triangles) : 0.0;
}

}  // namespace orv_bench
