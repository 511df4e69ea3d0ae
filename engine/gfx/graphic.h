// The device holder of the application frame: presentation settings, window
// sizes, device creation on the game thread, device loss and reset, and the
// small render-state operations.
#pragma once
#include <SDL2/SDL.h>

#include <atomic>
#include <functional>
#include <memory>

#include "engine/gfx/shared_size.h"
#include "engine/object/base_object.h"
#include "platform/clock/clock.h"
#include "platform/gfx/device.h"

namespace VL3D {

// Told when the device's objects must go and when they can be made again
// (the game, which tells its managers in order).
class IDeviceLossListener {
 public:
  virtual ~IDeviceLossListener() = default;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};

// Sampler filter values handed to the drawing passes as they stand.
struct FilterPreset {
  uint32_t min = 0;
  uint32_t mag = 0;
  uint32_t mip = 0;
};

class CVLGraphic : public CVLBaseObject {
 public:
  // Presentation settings; the game may change them before the device is made.
  struct Settings {
    uint32_t adapter = 0;
    uint32_t deviceType = platform::gfx::kDeviceTypeHardware;
    uint32_t behaviourFlags = platform::gfx::kCreateSoftwareVertexProcessing;
    Size fullScreenSize{1024, 768};
    // Read by the window's thread whenever the window's size changes.
    SharedSize minWindowSize{Size{900, 620}};
    uint32_t depthStencilFormat = platform::gfx::kFormatD24X8;
    uint32_t backBufferCount = 0;
    uint32_t backBufferFormat = platform::gfx::kFormatX8R8G8B8;
    bool autoDepthStencil = true;
    uint32_t refreshRate = 0;
    uint32_t multiSampleType = platform::gfx::kMultiSampleNone;
    uint32_t multiSampleQuality = 0;
    uint32_t swapEffect = platform::gfx::kSwapEffectDiscard;
    uint32_t presentationInterval = platform::gfx::kPresentIntervalOne;
    bool fullScreen = false;
  };

  using DriverFactory = std::function<std::unique_ptr<platform::gfx::IDriver>()>;
  // Fits the window to the new back buffer after a reset (windowed: the client
  // size, no longer top-most). Runs on the game thread; the window layer
  // routes it to the window's thread.
  using WindowAdapter = std::function<void(bool fullScreen, Size clientSize)>;

  CVLGraphic();
  ~CVLGraphic() override;

  void SetDriverFactory(DriverFactory factory) { driverFactory_ = std::move(factory); }
  bool HasDriverFactory() const { return static_cast<bool>(driverFactory_); }
  void SetDeviceWindow(SDL_Window* window) { window_ = window; }
  void SetListener(IDeviceLossListener* listener) { listener_ = listener; }
  void SetWindowAdapter(WindowAdapter adapter) { windowAdapter_ = std::move(adapter); }
  void SetClock(platform::Clock* clock) { clock_ = clock; }

  // Game thread. E_HANDLE when a device or driver exists or the count is not 0.
  HRESULT CreateDevice();
  int32_t Release() override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;
  // Each frame before rendering: a requested reset, or recovery of a lost device.
  void HandleDeviceLoss();

  HRESULT SetRenderState(uint32_t state, uint32_t value);
  // 0 when the state cannot be read.
  uint32_t GetRenderState(uint32_t state);
  // Binds a device texture to stage 0, or unbinds with null. E_FAIL without
  // a device.
  HRESULT SetTexture(platform::gfx::ITexture* texture);
  // Binds an engine texture (CVLTexture: its untimed device texture), or
  // unbinds with null; a template so that the device holder needs nothing of
  // the resource classes.
  template <class EngineTexture>
  HRESULT SetTexture(EngineTexture* texture) {
    return SetTexture(texture ? texture->GetD3DTexture() : nullptr);
  }

  platform::gfx::PresentParameters BuildPresentParameters() const;

  // The window size (back buffer in windowed mode). Any thread: a new size
  // asks the next frame to reset the device.
  Size WindowSize() const;
  void SetWindowSize(Size size);
  void RequestReset() { resetRequests_.fetch_add(1, std::memory_order_acq_rel); }

  Settings settings;

  platform::gfx::IDevice* Device() const { return device_.get(); }
  HRESULT DeviceState() const { return deviceState_; }
  Size BackBufferSize() const { return backBufferSize_; }
  const platform::gfx::DeviceCaps& Caps() const { return caps_; }
  const FilterPreset& FilterPresetA() const { return filters_[0]; }
  const FilterPreset& FilterPresetB() const { return filters_[1]; }

 private:
  void ReadCaps();

  DriverFactory driverFactory_;
  std::unique_ptr<platform::gfx::IDriver> driver_;
  std::unique_ptr<platform::gfx::IDevice> device_;
  SDL_Window* window_ = nullptr;
  IDeviceLossListener* listener_ = nullptr;
  WindowAdapter windowAdapter_;
  platform::Clock* clock_ = nullptr;

  SharedSize windowSize_{Size{900, 620}};
  std::atomic<uint32_t> resetRequests_{0};
  uint32_t resetsHandled_ = 0;

  HRESULT deviceState_ = S_OK;
  // Set once the listener has released the device objects; cleared by a
  // successful reset, so a failing reset never releases them twice.
  bool lostNotified_ = false;
  Size backBufferSize_{900, 620};
  platform::gfx::DeviceCaps caps_;
  FilterPreset filters_[2];
};

}  // namespace VL3D
