// The OpenGL 4.5 core implementation of the graphics driver: devices render
// into a back buffer of their own (a framebuffer object of the presentation
// size) and Present copies it into the SDL window. The window must have been
// created with SDL_WINDOW_OPENGL after PrepareWindowAttributes().
#pragma once
#include <functional>

#include "platform/gfx/device.h"

namespace platform::gfx {

// Sets the SDL attributes an OpenGL window for this driver needs; call before
// the window is created.
void PrepareWindowAttributes();

// Switches the window between windowed and full screen (width and height
// are the full-screen mode) by calling SDL on the calling thread.
HRESULT ChangeWindowModeDirectly(SDL_Window* window, bool fullScreen, int width, int height);

class GlDriver final : public IDriver {
 public:
  // Switches the window between windowed and full screen (width and height
  // are the full-screen mode). By default the driver calls SDL itself on the
  // device's thread; the window layer may route the change to the thread
  // that owns the window instead.
  using WindowModeChange = std::function<HRESULT(SDL_Window* window, bool fullScreen, int width, int height)>;
  void SetWindowModeChange(WindowModeChange change) { windowModeChange_ = std::move(change); }

  HRESULT CheckDeviceMultiSampleType(uint32_t format, bool windowed, uint32_t type,
                                     uint32_t* quality) override;
  HRESULT CreateDevice(SDL_Window* window, uint32_t behaviourFlags, const PresentParameters& parameters,
                       std::unique_ptr<IDevice>& device) override;

 private:
  WindowModeChange windowModeChange_;
};

}  // namespace platform::gfx
