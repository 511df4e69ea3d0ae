// An OpenGL device on SDL's offscreen driver (llvmpipe) for benchmarks: a
// borderless window of the given size, a back buffer of the same size with
// depth, presenting without waiting for a retrace. Device() is null when
// either could not be made.
#pragma once
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/gfx/gl/gl_driver.h"

namespace orv_bench {

class OffscreenGlDevice {
 public:
  OffscreenGlDevice(const char* title, int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    platform::gfx::PrepareWindowAttributes();
    window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    if (window_ == nullptr) return;
    platform::gfx::PresentParameters p;
    p.backBufferWidth = static_cast<uint32_t>(width);
    p.backBufferHeight = static_cast<uint32_t>(height);
    p.enableAutoDepthStencil = true;
    p.presentationInterval = platform::gfx::kPresentIntervalImmediate;
    if (driver_.CreateDevice(window_, platform::gfx::kCreateSoftwareVertexProcessing, p, device_) != S_OK)
      device_.reset();
  }
  ~OffscreenGlDevice() {
    device_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  OffscreenGlDevice(const OffscreenGlDevice&) = delete;
  OffscreenGlDevice& operator=(const OffscreenGlDevice&) = delete;

  platform::gfx::IDevice* Device() const { return device_.get(); }

 private:
  SDL_Window* window_ = nullptr;
  platform::gfx::GlDriver driver_;
  std::unique_ptr<platform::gfx::IDevice> device_;
};

}  // namespace orv_bench
