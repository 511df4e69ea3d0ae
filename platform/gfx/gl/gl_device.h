// The OpenGL device. Direct3D's conventions are kept at the GL boundary:
// depth runs from 0 to 1 (glClipControl(..., GL_ZERO_TO_ONE)) and rectangles
// count rows from the top. Render targets are drawn with their row 0 at the
// top (GL_UPPER_LEFT), so their pixels read out top-down as they are. The
// back buffer is drawn the other way up (GL_LOWER_LEFT, with viewports and
// scissor rectangles turned over), in the window's own row order: it is the
// window's own framebuffer when that has the back buffer's size, format and
// depth (presenting is then just the swap), else a framebuffer of its own
// that presenting copies once. Reading it back turns the rows over.
#pragma once
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <memory>

#include "platform/gfx/buffer_storage.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/gl/gl_fixed_function_draw.h"
#include "platform/gfx/gl/gl_samplers.h"
#include "platform/gfx/gl/gl_transformed_draw.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"
#include "platform/gfx/texture_bindings.h"

namespace platform::gfx {

class GlDevice final : public IDevice {
 public:
  GlDevice(SDL_Window* window, SDL_GLContext context, GlDriver::WindowModeChange windowModeChange);
  ~GlDevice() override;

  // Builds the back buffer and applies the window mode; called once after
  // construction with the creation parameters.
  HRESULT Initialise(const PresentParameters& parameters);

  HRESULT TestCooperativeLevel() override { return S_OK; }
  HRESULT Reset(const PresentParameters& parameters) override;
  HRESULT Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                uint32_t stencil) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present() override;
  HRESULT SetViewport(const Viewport& viewport) override;
  HRESULT GetViewport(Viewport& viewport) override;
  HRESULT SetRenderState(uint32_t state, uint32_t value) override { return states_.Set(state, value); }
  HRESULT GetRenderState(uint32_t state, uint32_t& value) override { return states_.Get(state, value); }
  HRESULT GetDeviceCaps(DeviceCaps& caps) override;
  const PresentParameters& GetPresentParameters() const override { return parameters_; }
  bool PresentWaitsForRetrace() const override { return waitsForRetrace_; }
  HRESULT ReadBackBuffer(Image& image) override;

  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                        uint32_t pool, std::unique_ptr<ITexture>& texture) override;
  void AddTextureWatcher(TextureWatcher* watcher) override { bindings_->AddWatcher(watcher); }
  void RemoveTextureWatcher(TextureWatcher* watcher) override { bindings_->RemoveWatcher(watcher); }
  HRESULT SetTexture(uint32_t stage, ITexture* texture) override;
  HRESULT GetTexture(uint32_t stage, ITexture*& texture) override;
  HRESULT SetFVF(uint32_t fvf) override;
  HRESULT SetScissorRect(const Rect& rect) override;
  HRESULT GetScissorRect(Rect& rect) override;
  HRESULT DrawPrimitiveUP(uint32_t primitiveType, uint32_t primitiveCount, const void* vertices,
                          uint32_t stride) override;

  HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                             std::unique_ptr<IVertexBuffer>& buffer) override;
  HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                            std::unique_ptr<IIndexBuffer>& buffer) override;
  HRESULT SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
  HRESULT GetStreamSource(uint32_t stream, IVertexBuffer*& buffer, uint32_t& offset,
                          uint32_t& stride) override;
  HRESULT SetIndices(IIndexBuffer* buffer) override;
  HRESULT GetIndices(IIndexBuffer*& buffer) override;
  HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override {
    return stageStates_.SetStage(stage, type, value);
  }
  HRESULT GetTextureStageState(uint32_t stage, uint32_t type, uint32_t& value) override {
    return stageStates_.GetStage(stage, type, value);
  }
  HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override {
    return stageStates_.SetSampler(sampler, type, value);
  }
  HRESULT GetSamplerState(uint32_t sampler, uint32_t type, uint32_t& value) override {
    return stageStates_.GetSampler(sampler, type, value);
  }
  HRESULT SetTransform(uint32_t state, const Matrix& matrix) override {
    return transforms_.Set(state, matrix);
  }
  HRESULT GetTransform(uint32_t state, Matrix& matrix) override { return transforms_.Get(state, matrix); }
  HRESULT DrawIndexedPrimitive(uint32_t primitiveType, int32_t baseVertexIndex, uint32_t minVertexIndex,
                               uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) override;
  HRESULT SetLight(uint32_t index, const Light& light) override { return lights_.SetLight(index, light); }
  HRESULT GetLight(uint32_t index, Light& light) override { return lights_.GetLight(index, light); }
  HRESULT LightEnable(uint32_t index, bool enable) override { return lights_.Enable(index, enable); }
  HRESULT GetLightEnable(uint32_t index, bool& enable) override { return lights_.IsEnabled(index, enable); }
  HRESULT SetMaterial(const Material& material) override {
    lights_.SetMaterial(material);
    return S_OK;
  }
  HRESULT GetMaterial(Material& material) override {
    material = lights_.GetMaterial();
    return S_OK;
  }

  HRESULT CreateRenderTarget(uint32_t width, uint32_t height,
                             std::unique_ptr<IRenderTarget>& target) override;
  HRESULT SetRenderTarget(IRenderTarget* target) override;
  HRESULT GetRenderTarget(IRenderTarget*& target) override {
    target = targets_->current;
    return S_OK;
  }
  HRESULT ReadRenderTarget(IRenderTarget* target, Image& image) override;

  // Whether DXT levels stay compressed on the GL side (S3TC available).
  bool HasNativeBlockCompression() const { return nativeBlockCompression_; }
  // Draw calls and their triangles handed to GL since the device was made
  // (for benchmarks).
  uint64_t DrawCalls() const { return drawCalls_; }
  uint64_t Triangles() const { return triangles_; }
  // Storages made so far by the streams that draws write into (vertices
  // drawn from memory, bone palettes), each allocated anew by the driver,
  // and the bytes written into them.
  uint64_t StreamStorages() const;
  uint64_t StreamedBytes() const;

 private:
  HRESULT ApplyParameters(const PresentParameters& parameters);
  HRESULT BuildBackBuffer();
  // The window's own framebuffer serves as the back buffer: same size, no
  // samples, the format and the depth the back buffer asks for.
  bool WindowCanBeBackBuffer() const;
  void DestroyBackBuffer();
  // The framebuffer that holds the finished image: the back buffer itself,
  // or the resolve target after a multisampled back buffer is resolved.
  GLuint ResolvedFramebuffer();
  void ApplyViewport();
  // True while drawing into the back buffer (rows from the bottom).
  bool RowsFromBottom() const;
  // The GL row of a rectangle given by its top row and height on the
  // current surface.
  GLint GlRow(int32_t top, int32_t height) const;
  // The clip-control origin for the current surface.
  void ApplyOrientation();
  // What Clear and the draws fill: the current target or the back buffer.
  GLuint DrawFramebuffer() const;
  uint32_t SurfaceWidth() const;
  uint32_t SurfaceHeight() const;
  bool SurfaceHasDepth() const;
  // The viewport and scissor rectangle over the whole surface.
  void CoverSurface();
  // The blend and depth render states for a draw.
  void ApplyDrawStates();
  // The cull mode for a draw of untransformed triangles.
  void ApplyCulling();
  static constexpr uint32_t kCullClockwise = 2;
  static constexpr uint32_t kCullCounterClockwise = 3;

  SDL_Window* window_;
  SDL_GLContext context_;
  GlDriver::WindowModeChange windowModeChange_;
  PresentParameters parameters_;
  Viewport viewport_;
  Rect scissor_;
  RenderStateTable states_;
  DeviceCaps caps_;
  bool inScene_ = false;
  int orientation_ = -1;  // the clip-control origin set last: 1 rows from the bottom
  bool fullScreen_ = false;

  bool drawsIntoWindow_ = false;  // framebuffer_ is the window's (0)
  GLuint framebuffer_ = 0;
  GLuint colorBuffer_ = 0;
  GLuint depthBuffer_ = 0;
  GLuint resolveFramebuffer_ = 0;
  GLuint resolveColorBuffer_ = 0;

  std::shared_ptr<TextureBindings> bindings_ = std::make_shared<TextureBindings>();
  bool nativeBlockCompression_ = false;
  bool waitsForRetrace_ = false;
  uint32_t fvf_ = 0;
  uint64_t drawCalls_ = 0;
  uint64_t triangles_ = 0;
  std::unique_ptr<GlTransformedDraw> transformedDraw_;
  std::shared_ptr<BufferBindings> buffers_ = std::make_shared<BufferBindings>();
  StageStateTable stageStates_;
  TransformTable transforms_;
  LightTable lights_;
  std::unique_ptr<GlFixedFunctionDraw> fixedFunctionDraw_;
  std::unique_ptr<GlSamplers> samplers_;
  std::shared_ptr<RenderTargetBindings> targets_ = std::make_shared<RenderTargetBindings>();
};

}  // namespace platform::gfx
