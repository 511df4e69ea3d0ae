// The graphics device of the engine: the operations and result codes of a
// Direct3D 9 device (presentation parameters, cooperative-level test, reset,
// clear, scenes, present, viewport, render states), behind an interface with
// two implementations: OpenGL 4.5 (platform/gfx/gl) and a recording device
// for tests (recording_device.h).
//
// Later resources (textures, vertex and index buffers, render targets,
// sprites, fonts) are made by the device and drawn by it; their operations
// join this interface as they are built, and the OpenGL device draws them
// through one generated shader that stands in for the fixed-function stages.
#pragma once
#include <memory>

#include "platform/gfx/types.h"

struct SDL_Window;

namespace platform::gfx {

class IDevice {
 public:
  virtual ~IDevice() = default;

  // S_OK while usable; kDeviceLost while lost and not yet resettable;
  // kDeviceNotReset once Reset may be called.
  virtual HRESULT TestCooperativeLevel() = 0;
  // Rebuilds the back buffer from the parameters; render states and the
  // viewport return to their defaults. Device objects must have been
  // released by their owners before.
  virtual HRESULT Reset(const PresentParameters& parameters) = 0;

  // Clears the viewport, or the given rectangles inside it.
  virtual HRESULT Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                        uint32_t stencil) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // Shows the back buffer in the device window; kDeviceLost while lost.
  virtual HRESULT Present() = 0;

  virtual HRESULT SetViewport(const Viewport& viewport) = 0;
  virtual HRESULT GetViewport(Viewport& viewport) = 0;
  virtual HRESULT SetRenderState(uint32_t state, uint32_t value) = 0;
  virtual HRESULT GetRenderState(uint32_t state, uint32_t& value) = 0;

  virtual HRESULT GetDeviceCaps(DeviceCaps& caps) = 0;
  virtual const PresentParameters& GetPresentParameters() const = 0;

  // Copies the back buffer (for tests and screenshots).
  virtual HRESULT ReadBackBuffer(Image& image) = 0;
};

// The Direct3D object: checks what the adapter can do and creates devices.
class IDriver {
 public:
  virtual ~IDriver() = default;

  // S_OK when the adapter supports the multisample type for the format;
  // kNotAvailable otherwise. quality receives the number of quality levels.
  virtual HRESULT CheckDeviceMultiSampleType(uint32_t format, bool windowed, uint32_t type,
                                             uint32_t* quality) = 0;

  // Creates a device that presents into window (which may be null for the
  // recording driver). The device belongs to the calling thread.
  virtual HRESULT CreateDevice(SDL_Window* window, uint32_t behaviourFlags,
                               const PresentParameters& parameters, std::unique_ptr<IDevice>& device) = 0;
};

}  // namespace platform::gfx
