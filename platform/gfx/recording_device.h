// A device and driver for unit tests: every call is recorded as a line of
// text, the back buffer lives in memory (Clear fills it), and the answers of
// the cooperative-level test, Reset and Present can be scripted to simulate
// a lost device.
#pragma once
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/buffer_storage.h"
#include "platform/gfx/device.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"
#include "platform/gfx/texture_bindings.h"
#include "platform/gfx/texture_storage.h"

namespace platform::gfx {

struct RecordingLog {
  std::vector<std::string> calls;
};

// A texture of the recording device: its levels live in memory only, so a
// test reads what was uploaded by locking it. Each has a serial number
// (from 1, per device) by which the log names it.
class RecordingTexture final : public ITexture {
 public:
  RecordingTexture(std::shared_ptr<TextureBindings> bindings, uint32_t serial);
  ~RecordingTexture() override;

  uint32_t GetLevelCount() const override { return storage_.LevelCount(); }
  HRESULT GetLevelDesc(uint32_t level, SurfaceDesc& desc) const override;
  HRESULT LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) override;
  HRESULT UnlockRect(uint32_t level) override;

  TextureStorage& Storage() { return storage_; }
  uint32_t Serial() const { return serial_; }
  // The pixel at (x, y) of an A8R8G8B8 or X8R8G8B8 level, as stored.
  Color PixelAt(uint32_t level, uint32_t x, uint32_t y) const;

 private:
  std::shared_ptr<TextureBindings> bindings_;
  TextureStorage storage_;
  uint32_t serial_;
};

// A render target of the recording device: its colour lives in an image in
// memory, which Clear fills while the target is set. The log names it by
// its serial number (from 1, per device), "rt1".
class RecordingRenderTarget final : public IRenderTarget {
 public:
  RecordingRenderTarget(std::shared_ptr<RenderTargetBindings> bindings, std::unique_ptr<ITexture> texture,
                        uint32_t width, uint32_t height, uint32_t serial);
  ~RecordingRenderTarget() override;

  uint32_t Width() const override { return surface_.width; }
  uint32_t Height() const override { return surface_.height; }
  ITexture* Texture() override { return texture_.get(); }

  Image& Surface() { return surface_; }
  uint32_t Serial() const { return serial_; }
  bool BelongsTo(const RenderTargetBindings* bindings) const { return bindings_.get() == bindings; }

 private:
  std::shared_ptr<RenderTargetBindings> bindings_;
  std::unique_ptr<ITexture> texture_;
  Image surface_;
  uint32_t serial_;
};

class RecordingDevice final : public IDevice {
 public:
  // slot, when given, points at this device until it is destroyed.
  RecordingDevice(RecordingLog& log, const PresentParameters& parameters, RecordingDevice** slot = nullptr);
  ~RecordingDevice() override;

  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(const PresentParameters& parameters) override;
  HRESULT Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                uint32_t stencil) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present() override;
  HRESULT SetViewport(const Viewport& viewport) override;
  HRESULT GetViewport(Viewport& viewport) override;
  HRESULT SetRenderState(uint32_t state, uint32_t value) override;
  HRESULT GetRenderState(uint32_t state, uint32_t& value) override;
  HRESULT GetDeviceCaps(DeviceCaps& caps) override;
  const PresentParameters& GetPresentParameters() const override { return parameters_; }
  bool PresentWaitsForRetrace() const override { return waitsForRetrace; }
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

  // The screen-space vertices of every DrawPrimitiveUP, in order.
  std::vector<TransformedVertex> drawnVertices;

  HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                             std::unique_ptr<IVertexBuffer>& buffer) override;
  HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                            std::unique_ptr<IIndexBuffer>& buffer) override;
  HRESULT SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
  HRESULT GetStreamSource(uint32_t stream, IVertexBuffer*& buffer, uint32_t& offset,
                          uint32_t& stride) override;
  HRESULT SetIndices(IIndexBuffer* buffer) override;
  HRESULT GetIndices(IIndexBuffer*& buffer) override;
  // Buffers of this device not yet destroyed.
  uint32_t LiveBuffers() const { return buffers_->live; }
  // The result of the next buffer creations, in order; S_OK once empty.
  std::deque<HRESULT> createBufferResults;

  HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
  HRESULT GetTextureStageState(uint32_t stage, uint32_t type, uint32_t& value) override;
  HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
  HRESULT GetSamplerState(uint32_t sampler, uint32_t type, uint32_t& value) override;
  HRESULT SetTransform(uint32_t state, const Matrix& matrix) override;
  HRESULT GetTransform(uint32_t state, Matrix& matrix) override;
  HRESULT DrawIndexedPrimitive(uint32_t primitiveType, int32_t baseVertexIndex, uint32_t minVertexIndex,
                               uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) override;
  HRESULT SetLight(uint32_t index, const Light& light) override;
  HRESULT GetLight(uint32_t index, Light& light) override { return lights_.GetLight(index, light); }
  HRESULT LightEnable(uint32_t index, bool enable) override;
  HRESULT GetLightEnable(uint32_t index, bool& enable) override { return lights_.IsEnabled(index, enable); }
  HRESULT SetMaterial(const Material& material) override;
  HRESULT GetMaterial(Material& material) override {
    material = lights_.GetMaterial();
    return S_OK;
  }

  HRESULT CreateRenderTarget(uint32_t width, uint32_t height,
                             std::unique_ptr<IRenderTarget>& target) override;
  HRESULT SetRenderTarget(IRenderTarget* target) override;
  HRESULT GetRenderTarget(IRenderTarget*& target) override;
  HRESULT ReadRenderTarget(IRenderTarget* target, Image& image) override;
  // Render targets of this device not yet destroyed.
  uint32_t LiveRenderTargets() const { return targets_->live; }
  // The result of the next render-target creations, in order; S_OK once
  // empty (a failure makes no target).
  std::deque<HRESULT> createRenderTargetResults;

  // Textures of this device not yet destroyed.
  uint32_t LiveTextures() const { return bindings_->live; }
  // The result of the next texture creations, in order; S_OK once empty
  // (a failure makes no texture).
  std::deque<HRESULT> createTextureResults;

  // Answers of the next cooperative-level tests, in order; S_OK once empty.
  std::deque<HRESULT> cooperativeLevels;
  // Results of the next resets, in order; S_OK once empty.
  std::deque<HRESULT> resetResults;
  // While set, Present answers kDeviceLost.
  bool lost = false;
  // What PresentWaitsForRetrace answers.
  bool waitsForRetrace = true;
  // Reads of render, stage and sampler states, textures, the stream, the
  // indices and transforms: what keeping the device's state costs a caller.
  uint64_t stateReads = 0;
  DeviceCaps caps;

 private:
  void Record(std::string line) { log_.calls.push_back(std::move(line)); }
  void ResizeBackBuffer();
  // What Clear fills: the current target's colour or the back buffer.
  Image& Surface();
  void CoverSurface();

  RecordingLog& log_;
  RecordingDevice** slot_;
  PresentParameters parameters_;
  Viewport viewport_;
  RenderStateTable states_;
  Image backBuffer_;
  bool inScene_ = false;
  std::shared_ptr<TextureBindings> bindings_ = std::make_shared<TextureBindings>();
  uint32_t textureSerial_ = 0;
  uint32_t fvf_ = 0;
  Rect scissor_;

  std::shared_ptr<BufferBindings> buffers_ = std::make_shared<BufferBindings>();
  uint32_t bufferSerial_ = 0;
  StageStateTable stageStates_;
  TransformTable transforms_;
  LightTable lights_;
  std::shared_ptr<RenderTargetBindings> targets_ = std::make_shared<RenderTargetBindings>();
  uint32_t targetSerial_ = 0;
};

// A buffer of the recording device; the log names it by its serial number
// (from 1, per device), "vb1" or "ib2".
template <class Interface>
class RecordingBuffer final : public StoredBuffer<Interface> {
 public:
  RecordingBuffer(std::shared_ptr<BufferBindings> bindings, uint32_t serial)
      : StoredBuffer<Interface>(std::move(bindings)), serial_(serial) {}
  uint32_t Serial() const { return serial_; }

 private:
  uint32_t serial_;
};

class RecordingDriver final : public IDriver {
 public:
  explicit RecordingDriver(RecordingLog& log) : log_(log) {}

  HRESULT CheckDeviceMultiSampleType(uint32_t format, bool windowed, uint32_t type,
                                     uint32_t* quality) override;
  HRESULT CreateDevice(SDL_Window* window, uint32_t behaviourFlags, const PresentParameters& parameters,
                       std::unique_ptr<IDevice>& device) override;

  // Multisample types the adapter supports, per format ({format, type}).
  std::set<std::pair<uint32_t, uint32_t>> multiSampleSupport;
  HRESULT createResult = S_OK;
  DeviceCaps caps;
  // The last device created (owned by the caller); null when it was destroyed.
  RecordingDevice* lastDevice = nullptr;
  PresentParameters lastParameters;
  uint32_t lastBehaviourFlags = 0;

 private:
  RecordingLog& log_;
};

}  // namespace platform::gfx
