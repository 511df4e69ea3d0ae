// A web-render host for tests: a recording device, the posted draws in a
// list, and a frame time the test sets. The test plays thread 12 itself.
#pragma once
#include <deque>
#include <mutex>

#include "engine/web/http_render.h"
#include "platform/gfx/recording_device.h"

namespace orv_test {

class WebTestHost : public VL3D::HTTP::IWebRenderHost {
 public:
  WebTestHost() : device_(log_, Parameters()) {}

  platform::gfx::IDevice* Device() override {
    if (!withDevice) return nullptr;
    return device != nullptr ? device : &device_;
  }
  bool PostDraw(uintptr_t index) override {
    std::lock_guard lock(mutex_);
    draws.push_back(index);
    return true;
  }
  float FrameTime() override { return frameTime; }

  // Runs the posted draws as thread 12 and the game thread would.
  void RunDraws(VL3D::HTTP::CVLHTTPRender& render) {
    std::deque<uintptr_t> now;
    {
      std::lock_guard lock(mutex_);
      now.swap(draws);
    }
    for (uintptr_t index : now) {
      render.Draw(index);
      render.CopyFrameToTexture(index);
    }
  }

  static uint32_t PixelAt(platform::gfx::ITexture* texture, uint32_t x, uint32_t y) {
    return static_cast<platform::gfx::RecordingTexture*>(texture)->PixelAt(0, x, y);
  }

  std::deque<uintptr_t> draws;
  float frameTime = 0.05f;
  bool withDevice = true;
  // A device of the test's own in place of the recording one.
  platform::gfx::IDevice* device = nullptr;

 private:
  static platform::gfx::PresentParameters Parameters() {
    platform::gfx::PresentParameters p;
    p.backBufferWidth = p.backBufferHeight = 4;
    return p;
  }
  std::mutex mutex_;
  platform::gfx::RecordingLog log_;
  platform::gfx::RecordingDevice device_;
};

}  // namespace orv_test
