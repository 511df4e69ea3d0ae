// What presenting costs on llvmpipe (SDL's offscreen driver): a frame at
// rest, cleared and presented with nothing drawn, against the same clear
// without the present, both waited for to the end, at the client's window
// size, in one loop. The ratio minus one is the present's share: the copy of
// the back buffer into the window.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/gfx/gl/gl_driver.h"

namespace {

namespace gfx = platform::gfx;
using Clock = std::chrono::steady_clock;

template <class Step>
double Microseconds(Step step) {
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_PresentedIdleFrameVsClearOnly(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return state.SkipWithError("no video");
  constexpr int kWidth = 900, kHeight = 620;
  gfx::PrepareWindowAttributes();
  SDL_Window* window =
      SDL_CreateWindow("present", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
  gfx::GlDriver driver;
  std::unique_ptr<gfx::IDevice> device;
  gfx::PresentParameters p;
  p.backBufferWidth = kWidth;
  p.backBufferHeight = kHeight;
  p.enableAutoDepthStencil = true;
  p.presentationInterval = gfx::kPresentIntervalImmediate;
  if (window == nullptr ||
      driver.CreateDevice(window, gfx::kCreateSoftwareVertexProcessing, p, device) != S_OK) {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return state.SkipWithError("no device");
  }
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
  device.reset();
  SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_PresentedIdleFrameVsClearOnly)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
