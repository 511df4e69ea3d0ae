/*
 * Owns the driver and the device and drives their life: CreateDevice builds present parameters
 * from the settings, creates the device through the factory and reads its filter caps. Resets are
 * requested by counter, with resetRequests_ checked against resetsHandled_. HandleDeviceLoss
 * either performs a pending reset or polls a lost device. lostNotified_ makes the listener hear of
 * each loss once and makes sure that notice comes before any reset.
 */
#include "engine/gfx/graphic.h"

#include "platform/gfx/stage_states.h"

namespace VL3D {

namespace gfx = platform::gfx;

namespace {

constexpr int kLostSleepMs = 50;

}  // namespace

CVLGraphic::CVLGraphic() = default;

CVLGraphic::~CVLGraphic() {
  device_.reset();
  driver_.reset();
}

Size CVLGraphic::WindowSize() const {
  return windowSize_.Load();
}

void CVLGraphic::SetWindowSize(Size size) {
  if (windowSize_.Exchange(size)) RequestReset();
}

gfx::PresentParameters CVLGraphic::BuildPresentParameters() const {
  gfx::PresentParameters p;
  // Full screen uses the configured full-screen size; windowed mode uses the size last stored by
  // SetWindowSize.
  const Size size = settings.fullScreen ? settings.fullScreenSize : WindowSize();
  p.backBufferWidth = size.width;
  p.backBufferHeight = size.height;
  p.backBufferFormat = settings.backBufferFormat;
  p.backBufferCount = settings.backBufferCount;
  p.multiSampleType = settings.multiSampleType;
  p.multiSampleQuality = settings.multiSampleQuality;
  p.swapEffect = settings.swapEffect;
  p.windowed = !settings.fullScreen;
  p.enableAutoDepthStencil = settings.autoDepthStencil;
  p.autoDepthStencilFormat = settings.depthStencilFormat;
  p.flags = settings.multiSampleType == gfx::kMultiSampleNone ? gfx::kPresentFlagLockableBackBuffer : 0;
  p.fullScreenRefreshRate = settings.refreshRate;
  p.presentationInterval = settings.presentationInterval;
  return p;
}

void CVLGraphic::ReadCaps() {
  caps_ = gfx::DeviceCaps{};
  device_->GetDeviceCaps(caps_);
  const uint32_t filter = caps_.textureFilterCaps;
  // Both presets start from the default, which stays wherever the device lacks a cap; only preset
  // 1 takes anisotropic filtering.
  filters_[0] = filters_[1] = FilterPreset{};
  // Linear filtering between texels and between mip levels wherever the
  // device has it, anisotropic for the objects' set: point sampling without
  // mip levels makes every textured surface shimmer as the camera moves.
  if (filter & gfx::kFilterCapMinLinear) filters_[0].min = filters_[1].min = gfx::kFilterLinear;
  if (filter & gfx::kFilterCapMinAnisotropic) filters_[1].min = gfx::kFilterAnisotropic;
  if (filter & gfx::kFilterCapMagLinear) filters_[0].mag = filters_[1].mag = gfx::kFilterLinear;
  if (filter & gfx::kFilterCapMagAnisotropic) filters_[1].mag = gfx::kFilterAnisotropic;
  if (filter & gfx::kFilterCapMipLinear) {
    filters_[0].mip = filters_[1].mip = gfx::kFilterLinear;
  } else if (filter & gfx::kFilterCapMipPoint) {
    filters_[0].mip = filters_[1].mip = gfx::kFilterPoint;
  }
}

HRESULT CVLGraphic::CreateDevice() {
  if (device_ || driver_ || refCount_ != 0) return E_HANDLE;
  if (driverFactory_) driver_ = driverFactory_();
  if (!driver_) return E_FAIL;
  // If either format rejects the multisample type, multisampling is switched off in the settings
  // themselves, so later resets also build parameters without it.
  if (settings.multiSampleType != gfx::kMultiSampleNone) {
    const bool windowed = !settings.fullScreen;
    if (Failed(driver_->CheckDeviceMultiSampleType(settings.depthStencilFormat, windowed,
                                                   settings.multiSampleType, nullptr)) ||
        Failed(driver_->CheckDeviceMultiSampleType(settings.backBufferFormat, windowed,
                                                   settings.multiSampleType, nullptr))) {
      settings.multiSampleType = gfx::kMultiSampleNone;
      settings.multiSampleQuality = 0;
    }
  }
  const gfx::PresentParameters parameters = BuildPresentParameters();
  HRESULT hr = driver_->CreateDevice(window_, settings.behaviourFlags, parameters, device_);
  // The driver and device are both dropped so a later CreateDevice can retry; success with no
  // device still reports E_FAIL.
  if (Failed(hr) || !device_) {
    device_.reset();
    driver_.reset();
    return Failed(hr) ? hr : E_FAIL;
  }
  backBufferSize_ = Size{parameters.backBufferWidth, parameters.backBufferHeight};
  ReadCaps();
  deviceState_ = S_OK;
  lostNotified_ = false;
  // Requests made before creation count as handled, because the new device was just built from the
  // current settings.
  resetsHandled_ = resetRequests_.load(std::memory_order_acquire);
  refCount_ = 1;
  return S_OK;
}

HRESULT CVLGraphic::SetTexture(gfx::ITexture* texture) {
  return device_ ? device_->SetTexture(0, texture) : E_FAIL;
}

int32_t CVLGraphic::Release() {
  const int32_t count = CVLBaseObject::Release();
  if (count == 0) {
    device_.reset();
    driver_.reset();
  }
  return count;
}

HRESULT CVLGraphic::OnLostDevice() {
  deviceState_ = gfx::kDeviceLost;
  // A failed notice leaves lostNotified_ false, so the listener is told again on the next call.
  if (lostNotified_) return S_OK;
  const HRESULT hr = listener_ ? listener_->OnLostDevice() : S_OK;
  if (Succeeded(hr)) lostNotified_ = true;
  return hr;
}

HRESULT CVLGraphic::OnResetDevice() {
  if (!device_) return E_FAIL;
  // The device's objects must be gone before any reset.
  if (!lostNotified_) {
    const HRESULT hr = OnLostDevice();
    if (Failed(hr)) return hr;
  }
  const gfx::PresentParameters parameters = BuildPresentParameters();
  // A failed reset leaves lostNotified_ true, so the next attempt skips the loss notice.
  if (Failed(device_->Reset(parameters))) return E_FAIL;
  backBufferSize_ = Size{parameters.backBufferWidth, parameters.backBufferHeight};
  ReadCaps();
  if (windowAdapter_) windowAdapter_(settings.fullScreen, backBufferSize_);
  deviceState_ = S_OK;
  lostNotified_ = false;
  return listener_ ? listener_->OnResetDevice() : S_OK;
}

void CVLGraphic::HandleDeviceLoss() {
  if (!device_) return;
  const uint32_t requests = resetRequests_.load(std::memory_order_acquire);
  // Example: with 3 requests and 2 handled, a loss and reset run; only when both return exactly
  // S_OK does handled become 3, otherwise the next call retries.
  if (requests != resetsHandled_) {
    if (OnLostDevice() == S_OK && OnResetDevice() == S_OK) resetsHandled_ = requests;
    return;
  }
  if (deviceState_ == S_OK) return;
  // kDeviceNotReset or S_OK means a reset can go ahead now; a device that is still lost sleeps 50
  // ms; any other result marks the state E_FAIL.
  const HRESULT level = device_->TestCooperativeLevel();
  if (level == gfx::kDeviceNotReset || level == S_OK) {
    OnResetDevice();
  } else if (level == gfx::kDeviceLost) {
    (clock_ ? *clock_ : platform::SystemClock()).SleepMs(kLostSleepMs);
  } else {
    deviceState_ = E_FAIL;
  }
}

HRESULT CVLGraphic::SetRenderState(uint32_t state, uint32_t value) {
  return device_ ? device_->SetRenderState(state, value) : E_FAIL;
}

uint32_t CVLGraphic::GetRenderState(uint32_t state) {
  uint32_t value = 0;
  if (!device_ || Failed(device_->GetRenderState(state, value))) return 0;
  return value;
}

}  // namespace VL3D
