#include "engine/gfx/game_device.h"

#include "engine/frame/base_game.h"
#include "engine/window/main_window.h"
#include "platform/gfx/gl/gl_driver.h"

namespace VL3D::Game {

CVLGameDevice::CVLGameDevice(CVLGraphic& graphic, CVLMainWindow* window)
    : graphic_(graphic), window_(window) {
  if (!graphic_.HasDriverFactory()) {
    graphic_.SetDriverFactory([] { return std::make_unique<platform::gfx::GlDriver>(); });
  }
}

HRESULT CVLGameDevice::CreateDevice(CVLBaseGame& game) {
  game_ = &game;
  graphic_.SetListener(this);
  if (window_ != nullptr) {
    graphic_.SetDeviceWindow(window_->Handle());
    // Windowed, the client area follows the new back buffer.
    graphic_.SetWindowAdapter([window = window_](bool fullScreen, Size size) {
      if (!fullScreen) {
        window->FitClientSize(static_cast<int32_t>(size.width), static_cast<int32_t>(size.height));
      }
    });
  }
  return graphic_.CreateDevice();
}

bool CVLGameDevice::PresentsImmediately() const {
  return (graphic_.settings.presentationInterval & platform::gfx::kPresentIntervalImmediate) != 0;
}

void CVLGameDevice::GetWindowSize(int32_t& width, int32_t& height) const {
  const Size size = graphic_.WindowSize();
  width = static_cast<int32_t>(size.width);
  height = static_cast<int32_t>(size.height);
}

void CVLGameDevice::ResizeAndRequestReset(int32_t width, int32_t height) {
  if (width < 0 || height < 0) return;
  graphic_.SetWindowSize(Size{static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
}

void CVLGameDevice::GetMinWindowSize(int32_t& width, int32_t& height) const {
  width = static_cast<int32_t>(graphic_.settings.minWindowSize.width);
  height = static_cast<int32_t>(graphic_.settings.minWindowSize.height);
}

void CVLGameDevice::ReleaseDevice() {
  if (graphic_.RefCount() > 0) graphic_.Release();
  graphic_.SetListener(nullptr);
}

HRESULT CVLGameDevice::OnLostDevice() {
  if (game_ != nullptr) game_->OnLostDevice();
  return S_OK;
}

HRESULT CVLGameDevice::OnResetDevice() {
  if (game_ != nullptr) game_->OnResetDevice();
  return S_OK;
}

}  // namespace VL3D::Game
