/*
 * Adapts the device holder CVLGraphic to the game's device interface. The constructor installs an
 * OpenGL driver factory only when the holder has none. CreateDevice registers this object as the
 * loss listener, points the holder at the main window and then creates the device. Loss and reset
 * notices from the holder reach the game and the render manager in mirrored order. ReleaseDevice
 * drops the sprite batch before the device.
 */
#include "engine/gfx/game_device.h"

#include "engine/frame/base_game.h"
#include "engine/window/main_window.h"
#include "platform/gfx/gl/gl_driver.h"

namespace VL3D::Game {

namespace {

// The device is made on the game thread; switching the window between
// windowed and full screen is done by the window's own thread.
std::unique_ptr<platform::gfx::IDriver> MakeGlDriver(CVLMainWindow* window) {
  auto driver = std::make_unique<platform::gfx::GlDriver>();
  if (window != nullptr) {
    // hr is captured by reference and returned right after CallOnWindowThread, so it stays E_FAIL
    // unless the lambda has run by then.
    driver->SetWindowModeChange([window](SDL_Window* handle, bool fullScreen, int width, int height) {
      HRESULT hr = E_FAIL;
      window->Window().CallOnWindowThread(
          [&] { hr = platform::gfx::ChangeWindowModeDirectly(handle, fullScreen, width, height); });
      return hr;
    });
  }
  return driver;
}

}  // namespace

CVLGameDevice::CVLGameDevice(CVLGraphic& graphic, CVLMainWindow* window, CVLRenderManager* renderManager)
    : graphic_(graphic), window_(window), renderManager_(renderManager) {
  if (!graphic_.HasDriverFactory()) {
    // A factory already set on the holder is kept.
    graphic_.SetDriverFactory([window] { return MakeGlDriver(window); });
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

HRESULT CVLGameDevice::CreateSprite() {
  // With no render manager there is no batch to make, and this is reported as success.
  return renderManager_ != nullptr ? renderManager_->CreateSprite() : S_OK;
}

void CVLGameDevice::ReleaseSharedResources() {
  if (renderManager_ != nullptr) renderManager_->DropBatchedSprites();
}

bool CVLGameDevice::PresentsImmediately() const {
  if ((graphic_.settings.presentationInterval & platform::gfx::kPresentIntervalImmediate) != 0) return true;
  // Asked for a retrace that the device cannot wait for.
  const platform::gfx::IDevice* device = graphic_.Device();
  return device != nullptr && !device->PresentWaitsForRetrace();
}

void CVLGameDevice::GetWindowSize(int32_t& width, int32_t& height) const {
  const Size size = graphic_.WindowSize();
  width = static_cast<int32_t>(size.width);
  height = static_cast<int32_t>(size.height);
}

void CVLGameDevice::ResizeAndRequestReset(int32_t width, int32_t height) {
  // Negative sizes are ignored rather than wrapped into huge unsigned values.
  if (width < 0 || height < 0) return;
  graphic_.SetWindowSize(Size{static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
}

void CVLGameDevice::GetMinWindowSize(int32_t& width, int32_t& height) const {
  const Size minimum = graphic_.settings.minWindowSize;
  width = static_cast<int32_t>(minimum.width);
  height = static_cast<int32_t>(minimum.height);
}

void CVLGameDevice::ReleaseDevice() {
  // The batch draws on the device: it goes first.
  if (renderManager_ != nullptr) renderManager_->ReleaseSprite();
  // Guarded by the count, so a second ReleaseDevice does not release the holder again.
  if (graphic_.RefCount() > 0) graphic_.Release();
  graphic_.SetListener(nullptr);
}

HRESULT CVLGameDevice::OnLostDevice() {
  // On loss the game hears first and the render manager second; OnResetDevice uses the reverse
  // order.
  if (game_ != nullptr) game_->OnLostDevice();
  if (renderManager_ != nullptr) renderManager_->OnLostDevice();
  return S_OK;
}

HRESULT CVLGameDevice::OnResetDevice() {
  if (renderManager_ != nullptr) renderManager_->OnResetDevice();
  if (game_ != nullptr) game_->OnResetDevice();
  return S_OK;
}

}  // namespace VL3D::Game
