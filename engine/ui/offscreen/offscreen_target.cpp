/*
 * Owns the render targets that 3D controls draw into, and the passes that bracket offscreen
 * rendering. Prepare makes a target, Begin and End send drawing to it and back, and Release frees
 * it. While the target is begun, Release leaves the freeing to End; while a pass runs, Release
 * hands the target to the innermost pass. Passes stack through g_runningPass and outer_, and each
 * one restores the device state it found and moves its deferred targets outward.
 */
#include "engine/ui/offscreen/offscreen_target.h"

namespace UI {

using platform::gfx::IDevice;

namespace {
CVLOffscreenPass* g_runningPass = nullptr;
}

HRESULT CVLOffscreenTarget::Prepare(IDevice& device, uint32_t width, uint32_t height) {
  if (begun_) return platform::gfx::kInvalidCall;
  if (width == 0 || height == 0) {
    Release();
    return platform::gfx::kInvalidCall;
  }
  // A target of the same size is kept, so calling Prepare each frame does no work.
  if (HasTarget() && target_->Width() == width && target_->Height() == height) return S_OK;
  Release();
  return device.CreateRenderTarget(width, height, target_);
}

void CVLOffscreenTarget::Release() {
  if (!target_) return;
  if (begun_) {
    releasePending_ = true;
    return;
  }
  // With no running pass, the target is freed at once.
  if (!CVLOffscreenPass::Defer(target_)) target_.reset();
  releasePending_ = false;
}

HRESULT CVLOffscreenTarget::Begin(IDevice& device) {
  if (!HasTarget() || begun_) return platform::gfx::kInvalidCall;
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
  if (releasePending_) Release();
}

float CVLOffscreenTarget::Aspect() const {
  if (!HasTarget() || target_->Height() == 0) return 1.0f;
  return static_cast<float>(target_->Width()) / static_cast<float>(target_->Height());
}

CVLOffscreenPass::CVLOffscreenPass(IDevice& device) : device_(device), outer_(g_runningPass) {
  device_.GetRenderTarget(keptTarget_);
  device_.GetViewport(keptViewport_);
  g_runningPass = this;
}

CVLOffscreenPass::~CVLOffscreenPass() {
  g_runningPass = outer_;
  device_.SetRenderTarget(keptTarget_);
  device_.SetViewport(keptViewport_);
  // Only now may the kept target go, if it was one of them.
  if (outer_ != nullptr) {
    // An outer pass may still restore one of these as its kept target, so they move outward rather
    // than being freed here.
    for (auto& target : deferred_) outer_->deferred_.push_back(std::move(target));
  }
  deferred_.clear();
}

bool CVLOffscreenPass::Defer(std::unique_ptr<platform::gfx::IRenderTarget>& target) {
  if (g_runningPass == nullptr || !target) return false;
  g_runningPass->deferred_.push_back(std::move(target));
  return true;
}

}  // namespace UI
