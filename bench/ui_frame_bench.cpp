// The cost of an idle UI on llvmpipe: a frame of 500 windows, each with a
// nine-part background, an image layer and outlined text, drawn again with
// nothing changed since the last frame, against an empty frame on the same
// device (clear, sprite batch, present), each kind in a loop of its own
// (bench/steady_frames.h), each frame until its pixels are done. Also
// reports the bytes held at the peak of an idle frame (shaped text is
// cached: an idle frame should allocate next to nothing) and the draw calls
// and triangles of one.
//
// With ORV_UI_BENCH_PNG set, an idle frame is written there as a PNG, to
// compare a change of the drawing path against the picture before it.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/allocation_peak.h"
#include "bench/frame_counts.h"
#include "bench/steady_frames.h"
#include "engine/gfx/render_manager.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "tests/engine/ui/device_texture.h"

namespace {

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;

using ui_test::DeviceTexture;

class OnePicture final : public IUiResources {
 public:
  OnePicture(gfx::ITexture* texture, CVLRenderManager& manager) : texture_(texture), manager_(manager) {}
  IUiTexture* LoadTexture(const char*, bool) override { return new DeviceTexture(texture_, 32, 32); }
  CVLSpriteFont* GetFont(const char* face, int32_t height, uint32_t weight, uint32_t italic) override {
    return manager_.GetSpriteFont(face, height, weight, italic);
  }

 private:
  gfx::ITexture* texture_;
  CVLRenderManager& manager_;
};

class Label final : public CVLWnd {
 public:
  using CVLWnd::CVLWnd;
  void DrawText(IUiPainter& painter, float) override { DrawWindowText(painter); }
};

void BM_UiFrame500WindowsIdleVsEmptyFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video");
    return;
  }
  constexpr int kWidth = 800, kHeight = 600;
  gfx::PrepareWindowAttributes();
  SDL_Window* window =
      SDL_CreateWindow("ui", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
  {
    CVLGraphic graphic;
    graphic.SetDriverFactory([] { return std::make_unique<gfx::GlDriver>(); });
    graphic.SetDeviceWindow(window);
    graphic.SetWindowSize(Size{kWidth, kHeight});
    if (window == nullptr || graphic.CreateDevice() != S_OK) {
      state.SkipWithError("no device");
      return;
    }
    CVLRenderManager manager(graphic);
    manager.CreateSprite();
    std::unique_ptr<gfx::ITexture> picture;
    graphic.Device()->CreateTexture(32, 32, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, picture);
    gfx::LockedRect locked;
    picture->LockRect(0, locked, nullptr, 0);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        gfx::Color c = (x < 4 || x >= 28 || y < 4 || y >= 28) ? 0xFFE0B040 : 0xFF2050A0;
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &c, 4);
      }
    }
    picture->UnlockRect(0);
    OnePicture resources(picture.get(), manager);
    {
      CVLUiHost host;
      host.SetResources(&resources);
      CVLFrame root(&host);
      root.SetSize(kWidth, kHeight, false, false);
      root.SetClosed(false);
      for (int i = 0; i < 500; ++i) {
        auto* w = new Label(&host);
        root.AddChild(w);
        w->SetPosition((i % 25) * 32, (i / 25) * 30, false, false);
        w->SetSize(32, 28, false, false);
        w->SetImageInsets(4, 4, 4, 4);
        w->SetBG(kStateNormal, "ui\\cell.png", {0, 0, 32, 32}, kModeStretch, 0, 0, 0xFFFFFFFF);
        w->SetFG(kStateNormal, "ui\\cell.png", {8, 8, 16, 16}, kModeNotSet, kAlignRight, kAlignTop,
                 0xFFFFFFFF);
        w->SetFont(kStateNormal, "DejaVu Sans", 10, false, 400, 0xFFFFFFFF, false);
        w->SetFontBorder(kStateNormal, 0, 1);
        w->SetTextAlign(kAlignCenter | kAlignMiddle);
        w->SetTextA(("N" + std::to_string(i)).c_str(), false);
      }
      root.PrepareResources(&resources);
      RenderManagerPainter painter(manager);
      gfx::IDevice& device = *graphic.Device();
      auto draw = [&](bool withUi) {
        device.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF303030, 1.0f, 0);
        device.BeginScene();
        manager.BeginSprites();
        if (withUi) root.Draw(painter, 0.016f);
        manager.EndSprites();
        device.EndScene();
      };
      auto frame = [&](bool withUi) {
        draw(withUi);
        device.Present();
      };
      // Until the pixels are there: the rasteriser works behind the calls.
      auto finish = [] { glFinish(); };
      // The first frame shapes the strings and fills the atlas.
      for (int i = 0; i < 2; ++i) {
        frame(true);
        finish();
      }
      orv_bench::ReportFrameVsEmpty(state, "idle_ui", frame, finish);
      // One idle frame of the steady loop: what it holds, its draws and,
      // when asked for, its picture.
      size_t peak = 0;
      orv_bench::ReportFrameCounts(state, device, [&] {
        orv_bench::AllocationPeak scope;
        draw(true);
        peak = scope.PeakBytes();
      });
      if (const char* path = std::getenv("ORV_UI_BENCH_PNG")) {
        gfx::Image image;
        if (device.ReadBackBuffer(image) == S_OK) gfx::WritePngFile(image, path);
      }
      device.Present();
      finish();
      state.counters["idle_frame_peak_bytes"] = static_cast<double>(peak);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_UiFrame500WindowsIdleVsEmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
