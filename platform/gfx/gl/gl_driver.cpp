/*
 * Creates OpenGL 4.5 core devices for SDL windows and answers multisample queries. The same
 * context attributes are set before the window is created (through PrepareWindowAttributes) and
 * again just before CreateDevice makes the context. CreateDevice makes that context current,
 * checks the GL version, then hands it to a GlDevice, which must initialise before the caller
 * receives it.
 */
#include "platform/gfx/gl/gl_driver.h"

#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/gl_heap.h"

namespace platform::gfx {

namespace {

void SetContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Depth and stencil as the usual back buffer's (24-bit depth), so that
  // frames can be drawn straight into the window.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

HRESULT ChangeWindowModeDirectly(SDL_Window* window, bool fullScreen, int width, int height) {
  if (!fullScreen) return SDL_SetWindowFullscreen(window, 0) == 0 ? S_OK : E_FAIL;
  // A refresh rate of 0 leaves the rate unspecified for SDL to choose.
  SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, width, height, 0, nullptr};
  if (SDL_SetWindowDisplayMode(window, &mode) != 0) return kNotAvailable;
  return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0 ? S_OK : kNotAvailable;
}

void PrepareWindowAttributes() {
  SetContextAttributes();
}

HRESULT GlDriver::CheckDeviceMultiSampleType(uint32_t format, bool windowed, uint32_t type,
                                             uint32_t* quality) {
  // Quality is reset first, so every rejected request leaves it at 0.
  if (quality) *quality = 0;
  if (type == kMultiSampleNone) return S_OK;
  // Every OpenGL 4.5 implementation renders with up to four samples.
  const bool known = format == kFormatX8R8G8B8 || format == kFormatA8R8G8B8 || format == kFormatD16 ||
                     format == kFormatD24X8 || format == kFormatD24S8 || format == kFormatD32;
  // Types 1 to 4 pass; a type of 8, for example, returns kNotAvailable.
  if (!known || type > 4) return kNotAvailable;
  if (quality) *quality = 1;
  return S_OK;
}

HRESULT GlDriver::CreateDevice(SDL_Window* window, uint32_t behaviourFlags,
                               const PresentParameters& parameters, std::unique_ptr<IDevice>& device) {
  if (!window) return kInvalidCall;
  KeepFrameMemoryInHeap();
  SetContextAttributes();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return kNotAvailable;
  // epoxy_gl_version reports 4.5 as 45, so any older context is deleted here.
  if (SDL_GL_MakeCurrent(window, context) != 0 || epoxy_gl_version() < 45) {
    SDL_GL_DeleteContext(context);
    return kNotAvailable;
  }
  auto created = std::make_unique<GlDevice>(window, context, windowModeChange_);
  HRESULT hr = created->Initialise(parameters);
  // On failure the device argument is left untouched.
  if (Failed(hr)) return hr;
  device = std::move(created);
  return S_OK;
}

}  // namespace platform::gfx
