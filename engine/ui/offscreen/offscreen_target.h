// The surface a 3D control renders into: a render target of the control's
// size, made on first use and again after the size changes or the device
// was reset (the owner lets go of it before the reset). Rendering into it
// keeps the device's current target and viewport and puts them back.
//
// A target let go of while it may still be in use is kept until that use
// ends: while it is drawn into (between Begin and End), and while an
// offscreen pass runs (a pass puts back at its end the target that was
// current at its start, which may be this one).
#pragma once
#include <memory>
#include <vector>

#include "platform/gfx/device.h"

namespace UI {

class CVLOffscreenTarget {
 public:
  ~CVLOffscreenTarget() { Release(); }

  // Makes the target when it is missing or of another size. An empty size
  // lets go of the target and answers kInvalidCall.
  HRESULT Prepare(platform::gfx::IDevice& device, uint32_t width, uint32_t height);
  // Lets go of the target (before a device reset); Prepare makes it anew.
  // While begun the target is freed by End; during a pass, by the pass.
  void Release();

  // Sends drawing into the prepared target; kInvalidCall without one or
  // while already begun.
  HRESULT Begin(platform::gfx::IDevice& device);
  // Puts back the target and viewport Begin found.
  void End(platform::gfx::IDevice& device);

  bool HasTarget() const { return target_ != nullptr && !releasePending_; }
  platform::gfx::ITexture* Texture() const { return HasTarget() ? target_->Texture() : nullptr; }
  platform::gfx::IRenderTarget* Target() const { return HasTarget() ? target_.get() : nullptr; }
  // Width over height of the target; 1 without one.
  float Aspect() const;

 private:
  std::unique_ptr<platform::gfx::IRenderTarget> target_;
  platform::gfx::IRenderTarget* keptTarget_ = nullptr;
  platform::gfx::Viewport keptViewport_;
  bool begun_ = false;
  bool releasePending_ = false;
};

// One round of offscreen rendering (the render loop's): keeps the device's
// target and viewport and puts them back at the end, then frees the targets
// let go of during the round. Rounds nest; game thread only.
class CVLOffscreenPass {
 public:
  explicit CVLOffscreenPass(platform::gfx::IDevice& device);
  ~CVLOffscreenPass();
  CVLOffscreenPass(const CVLOffscreenPass&) = delete;
  CVLOffscreenPass& operator=(const CVLOffscreenPass&) = delete;

  // Hands a target to the innermost running pass; false (target untouched)
  // when none runs.
  static bool Defer(std::unique_ptr<platform::gfx::IRenderTarget>& target);
  size_t DeferredCount() const { return deferred_.size(); }

 private:
  platform::gfx::IDevice& device_;
  platform::gfx::IRenderTarget* keptTarget_ = nullptr;
  platform::gfx::Viewport keptViewport_;
  CVLOffscreenPass* outer_;
  std::vector<std::unique_ptr<platform::gfx::IRenderTarget>> deferred_;
};

}  // namespace UI
