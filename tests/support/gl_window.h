// An offscreen SDL window with an OpenGL device on it, for the tests that
// draw for real and read the back buffer; and a quad drawing one texture.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/render_states.h"

namespace orv::test {

class GlWindow {
 public:
  GlWindow() = default;
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow() { Close(); }

  // Opens a borderless window of width x height pixels on SDL's video
  // system, without a device: for tests that make their own devices on it.
  ::testing::AssertionResult OpenWindow(const char* title, uint32_t width, uint32_t height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return ::testing::AssertionFailure() << SDL_GetError();
    videoStarted_ = true;
    platform::gfx::PrepareWindowAttributes();
    window_ = SDL_CreateWindow(title, 0, 0, static_cast<int>(width), static_cast<int>(height),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    if (window_ == nullptr) return ::testing::AssertionFailure() << SDL_GetError();
    return ::testing::AssertionSuccess();
  }

  // Opens the window with an OpenGL device whose back buffer is its size,
  // with a depth buffer unless asked without.
  ::testing::AssertionResult Open(const char* title, uint32_t width, uint32_t height,
                                  bool depthBuffer = true) {
    namespace gfx = platform::gfx;
    ::testing::AssertionResult opened = OpenWindow(title, width, height);
    if (!opened) return opened;
    gfx::PresentParameters p;
    p.backBufferWidth = width;
    p.backBufferHeight = height;
    p.enableAutoDepthStencil = depthBuffer;
    if (driver_.CreateDevice(window_, gfx::kCreateSoftwareVertexProcessing, p, device_) != S_OK) {
      return ::testing::AssertionFailure() << "no OpenGL device";
    }
    return ::testing::AssertionSuccess();
  }

  // Drops the device before its window, then the window and the video
  // system. Devices the test made on the window must be gone first.
  void Close() {
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_Quit();
    videoStarted_ = false;
  }

  platform::gfx::IDevice* device() const { return device_.get(); }
  SDL_Window* window() const { return window_; }

 private:
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  platform::gfx::GlDriver driver_;
  std::unique_ptr<platform::gfx::IDevice> device_;
};

// Draws the texture untinted on a pre-transformed quad covering whole pixels.
inline void DrawTexturedQuad(platform::gfx::IDevice* device, platform::gfx::ITexture* texture, float left,
                             float top, float width, float height) {
  namespace gfx = platform::gfx;
  const float l = left - 0.5f, t = top - 0.5f, r = l + width, b = t + height;
  const gfx::TransformedVertex quad[4] = {{l, t, 0, 1, 0xFFFFFFFFu, 0, 0},
                                          {r, t, 0, 1, 0xFFFFFFFFu, 1, 0},
                                          {l, b, 0, 1, 0xFFFFFFFFu, 0, 1},
                                          {r, b, 0, 1, 0xFFFFFFFFu, 1, 1}};
  ASSERT_EQ(device->SetTexture(0, texture), S_OK);
  ASSERT_EQ(device->SetFVF(gfx::kFvfTransformedTextured), S_OK);
  ASSERT_EQ(device->DrawPrimitiveUP(gfx::kPrimitiveTriangleStrip, 2, quad, sizeof quad[0]), S_OK);
}

}  // namespace orv::test
