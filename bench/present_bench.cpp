// What presenting costs on llvmpipe (SDL's offscreen driver): a frame at
// rest, cleared and presented with nothing drawn, against the same clear
// without the present, both waited for to the end, at the client's window
// size, in one loop. The ratio minus one is the present's share: the copy of
// the back buffer into the window.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "bench/offscreen_gl_device.h"
#include "bench/step_timing.h"

namespace {

namespace gfx = platform::gfx;
using orv_bench::Microseconds;

void BM_PresentedIdleFrameVsClearOnly(benchmark::State& state) {
  orv_bench::OffscreenGlDevice gl("present", 900, 620);
  gfx::IDevice* device = gl.Device();
  if (device == nullptr) return state.SkipWithError("no device");
  auto frame = [&](bool present) {
    device->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF303030, 1.0f, 0);
    device->BeginScene();
    device->EndScene();
    if (present) device->Present();
    glFinish();
  };
  frame(true);
  double presented = 0, cleared = 0;
  for (auto _ : state) {
    presented += Microseconds([&] { frame(true); });
    cleared += Microseconds([&] { frame(false); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_idle_frame"] = presented / n;
  state.counters["us_clear_only"] = cleared / n;
  state.counters["idle_frame_vs_clear"] = presented / cleared;
}
BENCHMARK(BM_PresentedIdleFrameVsClearOnly)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
