#include "engine/ui/offscreen/offscreen_target.h"

namespace UI {

using platform::gfx::IDevice;

HRESULT CVLOffscreenTarget::Prepare(IDevice& device, uint32_t width, uint32_t height) {
  if (begun_) return platform::gfx::kInvalidCall;
  if (width == 0 || height == 0) {
    Release();
    return platform::gfx::kInvalidCall;
  }
  if (target_ && target_->Width() == width && target_->Height() == height) return S_OK;
  Release();
  return device.CreateRenderTarget(width, height, target_);
}

void CVLOffscreenTarget::Release() {
  // A target still drawn into stays until End has put the kept one back.
  if (!begun_) target_.reset();
}

HRESULT CVLOffscreenTarget::Begin(IDevice& device) {
  if (!target_ || begun_) return platform::gfx::kInvalidCall;
  device.GetRenderTarget(keptTarget_);
  device.GetViewport(keptViewport_);
  const HRESULT hr = device.SetRenderTarget(target_.get());
  if (Failed(hr)) return hr;
  begun_ = true;
  return S_OK;
}

void CVLOffscreenTarget::End(IDevice& device) {
  if (!begun_) return;
  begun_ = false;
  device.SetRenderTarget(keptTarget_);
  device.SetViewport(keptViewport_);
  keptTarget_ = nullptr;
}

float CVLOffscreenTarget::Aspect() const {
  if (!target_ || target_->Height() == 0) return 1.0f;
  return static_cast<float>(target_->Width()) / static_cast<float>(target_->Height());
}

}  // namespace UI
