// The game's device slot over the device holder: the application frame
// creates the device through it on the game thread, asks it for the window
// sizes and reset requests, and drops the device when the game thread ends.
// Device loss and reset are passed on to the game, which tells its managers
// in order.
//
// Use: CVLGameDevice device(game.Graphic(), &mainWindow);
//      game.Subsystems().device = &device;
// With no window the device presents nowhere (a driver factory set on the
// holder, such as the recording driver, decides what is made).
#pragma once
#include "engine/frame/game_subsystems.h"
#include "engine/gfx/graphic.h"
#include "engine/gfx/render_manager.h"

namespace VL3D::Game {

class CVLMainWindow;

class CVLGameDevice final : public IGameDevice, private IDeviceLossListener {
 public:
  // graphic, window and renderManager (both may be null) must outlive the
  // adapter. When the holder has no driver factory yet, the OpenGL driver is
  // used, with its window-mode changes made on the window's thread.
  CVLGameDevice(CVLGraphic& graphic, CVLMainWindow* window, CVLRenderManager* renderManager = nullptr);

  HRESULT CreateDevice(CVLBaseGame& game) override;
  // The render manager's sprite batch on the new device.
  HRESULT CreateSprite() override;
  // Nothing batched may outlive a lost or reset device.
  void ReleaseSharedResources() override;
  bool PresentsImmediately() const override;
  void GetWindowSize(int32_t& width, int32_t& height) const override;
  void ResizeAndRequestReset(int32_t width, int32_t height) override;
  void GetMinWindowSize(int32_t& width, int32_t& height) const override;
  void ReleaseDevice() override;

 private:
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;

  CVLGraphic& graphic_;
  CVLMainWindow* window_;
  CVLRenderManager* renderManager_;
  CVLBaseGame* game_ = nullptr;
};

}  // namespace VL3D::Game
