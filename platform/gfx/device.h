// The graphics device of the engine: the operations and result codes of a
// Direct3D 9 device (presentation parameters, cooperative-level test, reset,
// clear, scenes, present, viewport, render states), behind an interface with
// two implementations: OpenGL 4.5 (platform/gfx/gl) and a recording device
// for tests (recording_device.h).
//
// Later resources (vertex and index buffers, render targets, sprites, fonts)
// are made by the device and drawn by it; their operations join this
// interface as they are built, each in a section of its own, and the OpenGL
// device draws them through one generated shader that stands in for the
// fixed-function stages.
#pragma once
#include <memory>

#include "platform/gfx/buffer.h"
#include "platform/gfx/draw_device.h"
#include "platform/gfx/fvf.h"
#include "platform/gfx/lighting.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/render_target.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/types.h"

struct SDL_Window;

namespace platform::gfx {

// The states, bindings and indexed draw that drawing sets are declared in
// IDrawDevice; the getters that read them back are here.
class IDevice : public IDrawDevice {
 public:
  // S_OK while usable; kDeviceLost while lost and not yet resettable;
  // kDeviceNotReset once Reset may be called.
  virtual HRESULT TestCooperativeLevel() = 0;
  // Rebuilds the back buffer from the parameters; render states and the
  // viewport return to their defaults. Device objects must have been
  // released by their owners before: kInvalidCall while render targets live.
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

  virtual HRESULT GetDeviceCaps(DeviceCaps& caps) = 0;
  virtual const PresentParameters& GetPresentParameters() const = 0;
  // True when Present waits for the display's retrace. One that presents at
  // once (asked to, or unable to wait) leaves the pacing to its caller.
  virtual bool PresentWaitsForRetrace() const {
    return (GetPresentParameters().presentationInterval & kPresentIntervalImmediate) == 0;
  }

  // Copies the back buffer (for tests and screenshots).
  virtual HRESULT ReadBackBuffer(Image& image) = 0;

  // ---- Textures (texture.h) ----

  // Number of texture stages SetTexture accepts.
  static constexpr uint32_t kTextureStages = 8;

  // Makes a 2D texture in the managed pool (kPoolDefault is taken as
  // managed): usage 0, formats A8R8G8B8, X8R8G8B8 and DXT1/3/5, any size up
  // to the largest edge of the caps (no power of two needed); levels 0 makes
  // the whole chain. kInvalidCall for anything else.
  virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                uint32_t format, uint32_t pool, std::unique_ptr<ITexture>& texture) = 0;
  // Watchers are told before any texture of the device is destroyed; a
  // watcher removes itself before it goes.
  virtual void AddTextureWatcher(TextureWatcher* watcher) = 0;
  virtual void RemoveTextureWatcher(TextureWatcher* watcher) = 0;
  virtual HRESULT GetTexture(uint32_t stage, ITexture*& texture) = 0;

  // ---- Vertices from memory (fvf.h) ----

  // Draws primitives from vertices in memory, stride bytes apart, with the
  // texture of stage 0 (texture colour times the diffuse colour; the diffuse
  // colour alone without a texture), point sampling of level 0, and the
  // alpha-blending and depth render states.
  virtual HRESULT DrawPrimitiveUP(uint32_t primitiveType, uint32_t primitiveCount, const void* vertices,
                                  uint32_t stride) = 0;

  // ---- Scissor test ----

  // The rectangle draws keep inside while the render state
  // kRsScissorTestEnable is on; the whole back buffer after creation and
  // reset. kInvalidCall for a rectangle with left > right or top > bottom.
  virtual HRESULT SetScissorRect(const Rect& rect) = 0;
  virtual HRESULT GetScissorRect(Rect& rect) = 0;

  // ---- Vertex and index buffers (buffer.h) ----

  // Makes a buffer of length bytes. Every pool keeps its bytes with the
  // buffer, so none needs work after a lost device. kInvalidCall for a
  // length of 0 or past kMaxBufferSize, or an index format other than 16 or
  // 32 bits.
  virtual HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                     std::unique_ptr<IVertexBuffer>& buffer) = 0;
  virtual HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                    std::unique_ptr<IIndexBuffer>& buffer) = 0;
  virtual HRESULT GetStreamSource(uint32_t stream, IVertexBuffer*& buffer, uint32_t& offset,
                                  uint32_t& stride) = 0;
  virtual HRESULT GetIndices(IIndexBuffer*& buffer) = 0;

  // ---- Texture-stage and sampler states (stage_states.h) ----

  virtual HRESULT GetTextureStageState(uint32_t stage, uint32_t type, uint32_t& value) = 0;
  virtual HRESULT GetSamplerState(uint32_t sampler, uint32_t type, uint32_t& value) = 0;

  // ---- Transforms and indexed drawing: the fixed-function path (fixed_function.h) ----

  virtual HRESULT GetTransform(uint32_t state, Matrix& matrix) = 0;

  // ---- Lights and material (lighting.h) ----

  // Eight light slots and one material, kept for the fixed-function path.
  // The tables return to their defaults on Reset. The OpenGL draw path does
  // not light vertices yet.
  virtual HRESULT SetLight(uint32_t index, const Light& light) = 0;
  virtual HRESULT GetLight(uint32_t index, Light& light) = 0;
  virtual HRESULT LightEnable(uint32_t index, bool enable) = 0;
  virtual HRESULT GetLightEnable(uint32_t index, bool& enable) = 0;
  virtual HRESULT SetMaterial(const Material& material) = 0;
  virtual HRESULT GetMaterial(Material& material) = 0;

  // ---- Render targets (render_target.h) ----

  // Makes a target of width x height with a depth buffer of its own.
  // kInvalidCall for an empty edge or one past the largest texture edge.
  virtual HRESULT CreateRenderTarget(uint32_t width, uint32_t height,
                                     std::unique_ptr<IRenderTarget>& target) = 0;
  // Sends Clear and the draws into a target of this device, or back into
  // the back buffer (null). The viewport and the scissor rectangle become
  // the whole of the new surface, as after a reset.
  virtual HRESULT SetRenderTarget(IRenderTarget* target) = 0;
  // The current target; null while drawing goes to the back buffer.
  virtual HRESULT GetRenderTarget(IRenderTarget*& target) = 0;
  // Copies the colour of a target of this device, rows from the top.
  virtual HRESULT ReadRenderTarget(IRenderTarget* target, Image& image) = 0;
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
