// The surface a 3D control renders into: a render target of the control's
// size, made on first use and again after the size changes or the device
// was reset (the owner lets go of it before the reset). Rendering into it
// keeps the device's current target and viewport and puts them back.
#pragma once
#include <memory>

#include "platform/gfx/device.h"

namespace UI {

class CVLOffscreenTarget {
 public:
  // Makes the target when it is missing or of another size. An empty size
  // lets go of the target and answers kInvalidCall.
  HRESULT Prepare(platform::gfx::IDevice& device, uint32_t width, uint32_t height);
  // Lets go of the target (before a device reset); Prepare makes it anew.
  void Release();

  // Sends drawing into the prepared target; kInvalidCall without one or
  // while already begun.
  HRESULT Begin(platform::gfx::IDevice& device);
  // Puts back the target and viewport Begin found.
  void End(platform::gfx::IDevice& device);

  bool HasTarget() const { return target_ != nullptr; }
  platform::gfx::ITexture* Texture() const { return target_ ? target_->Texture() : nullptr; }
  platform::gfx::IRenderTarget* Target() const { return target_.get(); }
  // Width over height of the target; 1 without one.
  float Aspect() const;

 private:
  std::unique_ptr<platform::gfx::IRenderTarget> target_;
  platform::gfx::IRenderTarget* keptTarget_ = nullptr;
  platform::gfx::Viewport keptViewport_;
  bool begun_ = false;
};

}  // namespace UI
