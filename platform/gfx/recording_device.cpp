/*
 * A device that records instead of rendering: each call appends a text line to the shared log, and
 * state is kept in plain tables. Of the drawing calls, only Clear writes pixels, into the back
 * buffer or the bound render target. Creation, Reset and TestCooperativeLevel take their results
 * from queues, one per call from the front, and S_OK once a queue is empty. Textures and render
 * targets share a bindings object with the device through shared_ptr, which counts the live ones.
 * The destructor clears deviceAlive on both.
 */
#include "platform/gfx/recording_device.h"

#include <cstdio>

#include "platform/gfx/clear_area.h"

namespace platform::gfx {

namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Prints "#" and the texture's serial, or "null".
std::string TextureName(ITexture* texture) {
  auto* recorded = static_cast<RecordingTexture*>(texture);
  return recorded ? "#" + std::to_string(recorded->Serial()) : "null";
}

}  // namespace

RecordingTexture::RecordingTexture(std::shared_ptr<TextureBindings> bindings, uint32_t serial)
    : bindings_(std::move(bindings)), serial_(serial) {
  // live counts the textures made on these bindings, and the destructor lowers it again after
  // Forget.
  ++bindings_->live;
}

RecordingTexture::~RecordingTexture() {
  bindings_->Forget(this);
  --bindings_->live;
}

HRESULT RecordingTexture::GetLevelDesc(uint32_t level, SurfaceDesc& desc) const {
  return storage_.Describe(level, desc);
}

HRESULT RecordingTexture::LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) {
  return storage_.Lock(level, locked, rect, flags);
}

HRESULT RecordingTexture::UnlockRect(uint32_t level) {
  return storage_.Unlock(level) ? S_OK : kInvalidCall;
}

// Reads four bytes at (x, y) with the first as the lowest: bytes 0x10, 0x20, 0x30, 0xFF give
// 0xFF302010.
Color RecordingTexture::PixelAt(uint32_t level, uint32_t x, uint32_t y) const {
  const TextureStorage::Level& bytes = storage_.LevelAt(level);
  const unsigned char* p = &bytes.bytes[size_t{y} * bytes.pitch + size_t{x} * 4];
  return Color{p[0]} | Color{p[1]} << 8 | Color{p[2]} << 16 | Color{p[3]} << 24;
}

RecordingDevice::RecordingDevice(RecordingLog& log, const PresentParameters& parameters,
                                 RecordingDevice** slot)
    : log_(log), slot_(slot), parameters_(parameters), states_(parameters.enableAutoDepthStencil) {
  // The device writes itself into the caller's slot, and the destructor clears the slot only while
  // it still points at this device.
  if (slot_) *slot_ = this;
  ResizeBackBuffer();
}

RecordingDevice::~RecordingDevice() {
  Record("Destroy");
  bindings_->deviceAlive = false;
  targets_->deviceAlive = false;
  if (slot_ && *slot_ == this) *slot_ = nullptr;
}

void RecordingDevice::ResizeBackBuffer() {
  backBuffer_.width = parameters_.backBufferWidth;
  backBuffer_.height = parameters_.backBufferHeight;
  // The back buffer starts opaque black. The bound target is dropped and the viewport and scissor
  // cover the new size.
  backBuffer_.pixels.assign(size_t{backBuffer_.width} * backBuffer_.height, 0xFF000000u);
  targets_->current = nullptr;
  CoverSurface();
}

Image& RecordingDevice::Surface() {
  auto* target = static_cast<RecordingRenderTarget*>(targets_->current);
  return target ? target->Surface() : backBuffer_;
}

void RecordingDevice::CoverSurface() {
  const Image& surface = Surface();
  // The viewport and scissor are reset to the whole surface each time the surface changes: on
  // resize and on SetRenderTarget.
  viewport_ = Viewport{0, 0, surface.width, surface.height, 0.0f, 1.0f};
  scissor_ = Rect{0, 0, static_cast<int32_t>(surface.width), static_cast<int32_t>(surface.height)};
}

HRESULT RecordingDevice::TestCooperativeLevel() {
  HRESULT hr = S_OK;
  // A queued result is taken once per call; with the queue empty the device reports S_OK.
  if (!cooperativeLevels.empty()) {
    hr = cooperativeLevels.front();
    cooperativeLevels.pop_front();
  }
  Record("TestCooperativeLevel " + Hex(static_cast<uint32_t>(hr)));
  return hr;
}

HRESULT RecordingDevice::Reset(const PresentParameters& parameters) {
  HRESULT hr = S_OK;
  if (!resetResults.empty()) {
    hr = resetResults.front();
    resetResults.pop_front();
  }
  // Targets belong to the default pool: their owners let go of them first.
  if (Succeeded(hr) && targets_->live > 0) hr = kInvalidCall;
  Record("Reset " + std::to_string(parameters.backBufferWidth) + "x" +
         std::to_string(parameters.backBufferHeight) + (parameters.windowed ? " windowed" : " full") + " " +
         Hex(static_cast<uint32_t>(hr)));
  if (Failed(hr)) return hr;
  // Success starts over: the new parameters, no loss, no scene, and every state table back to its
  // defaults before the back buffer is remade.
  parameters_ = parameters;
  lost = false;
  inScene_ = false;
  states_.ResetToDefaults(parameters.enableAutoDepthStencil);
  stageStates_.ResetToDefaults();
  transforms_.ResetToDefaults();
  lights_.ResetToDefaults();
  ResizeBackBuffer();
  return S_OK;
}

HRESULT RecordingDevice::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                               uint32_t stencil) {
  Record("Clear " + std::to_string(flags) + " " + Hex(color));
  // Rectangles must be given when rectCount is above zero.
  if (rectCount > 0 && rects == nullptr) return kInvalidCall;
  // A target has a depth-stencil buffer of its own.
  if ((flags & (kClearZBuffer | kClearStencil)) && !parameters_.enableAutoDepthStencil &&
      !targets_->current) {
    return kInvalidCall;
  }
  // Depth and stencil flags are checked, but nothing is stored for them; only the target flag
  // writes pixels.
  if (!(flags & kClearTarget)) return S_OK;
  // Without alpha in the back-buffer format, the stored alpha is forced to 0xFF: 0x00123456 is
  // stored as 0xFF123456.
  const Color stored = HasAlpha(parameters_.backBufferFormat) ? color : (color | 0xFF000000u);
  Image& surface = Surface();
  // The viewport always lies inside the surface (SetViewport refuses more).
  auto fill = [&](const Rect& rect) {
    // Each rectangle is clipped to the viewport, and one wholly outside it is skipped. The scissor
    // is not applied.
    const std::optional<ClearArea> area = ClipToViewport(rect, viewport_);
    if (!area) return;
    for (int64_t y = area->top; y < area->bottom; ++y) {
      for (int64_t x = area->left; x < area->right; ++x)
        surface.pixels[size_t(y) * surface.width + size_t(x)] = stored;
    }
  };
  // No rectangles means the whole surface, still clipped to the viewport.
  if (rectCount == 0) {
    fill(Rect{0, 0, static_cast<int32_t>(surface.width), static_cast<int32_t>(surface.height)});
  } else {
    for (uint32_t i = 0; i < rectCount; ++i) fill(rects[i]);
  }
  return S_OK;
}

HRESULT RecordingDevice::BeginScene() {
  Record("BeginScene");
  // Nested scenes are refused.
  if (inScene_) return kInvalidCall;
  inScene_ = true;
  return S_OK;
}

HRESULT RecordingDevice::EndScene() {
  Record("EndScene");
  if (!inScene_) return kInvalidCall;
  inScene_ = false;
  return S_OK;
}

HRESULT RecordingDevice::Present() {
  Record("Present");
  // Presenting inside a scene is refused; otherwise the lost flag decides between kDeviceLost and
  // S_OK.
  if (inScene_) return kInvalidCall;
  return lost ? kDeviceLost : S_OK;
}

HRESULT RecordingDevice::SetViewport(const Viewport& viewport) {
  Record("SetViewport " + std::to_string(viewport.x) + "," + std::to_string(viewport.y) + " " +
         std::to_string(viewport.width) + "x" + std::to_string(viewport.height));
  const Image& surface = Surface();
  // The sums are taken in 64 bits so they cannot wrap: x = 4294967295 with width 2 would give 1 in
  // 32 bits and pass.
  if (uint64_t{viewport.x} + viewport.width > surface.width ||
      uint64_t{viewport.y} + viewport.height > surface.height) {
    return kInvalidCall;
  }
  viewport_ = viewport;
  return S_OK;
}

HRESULT RecordingDevice::GetViewport(Viewport& viewport) {
  viewport = viewport_;
  return S_OK;
}

HRESULT RecordingDevice::SetRenderState(uint32_t state, uint32_t value) {
  Record("SetRenderState " + std::to_string(state) + " " + std::to_string(value));
  return states_.Set(state, value);
}

HRESULT RecordingDevice::GetRenderState(uint32_t state, uint32_t& value) {
  ++stateReads;
  return states_.Get(state, value);
}

HRESULT RecordingDevice::GetDeviceCaps(DeviceCaps& out) {
  out = caps;
  return S_OK;
}

HRESULT RecordingDevice::ReadBackBuffer(Image& image) {
  // Always copies the back buffer, even while a render target is bound.
  image = backBuffer_;
  return S_OK;
}

HRESULT RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                       uint32_t format, uint32_t pool, std::unique_ptr<ITexture>& texture) {
  HRESULT hr = S_OK;
  if (!createTextureResults.empty()) {
    hr = createTextureResults.front();
    createTextureResults.pop_front();
  }
  Record("CreateTexture " + std::to_string(width) + "x" + std::to_string(height) + " " +
         std::to_string(levels) + " " + Hex(format) + " " + Hex(static_cast<uint32_t>(hr)));
  if (Failed(hr)) return hr;
  // Serials work as for buffers: a failed Allocate uses up none.
  auto made = std::make_unique<RecordingTexture>(bindings_, textureSerial_ + 1);
  hr = made->Storage().Allocate(width, height, levels, usage, format, pool, kMaxTextureSize);
  if (Failed(hr)) return hr;
  ++textureSerial_;
  texture = std::move(made);
  return S_OK;
}

HRESULT RecordingDevice::SetTexture(uint32_t stage, ITexture* texture) {
  Record("SetTexture " + std::to_string(stage) + " " + TextureName(texture));
  if (stage >= kTextureStages) return kInvalidCall;
  // Any texture is bound without an ownership check.
  bindings_->stages[stage] = texture;
  return S_OK;
}

HRESULT RecordingDevice::GetTexture(uint32_t stage, ITexture*& texture) {
  ++stateReads;
  texture = nullptr;
  if (stage >= kTextureStages) return kInvalidCall;
  texture = bindings_->stages[stage];
  return S_OK;
}

HRESULT RecordingDevice::SetFVF(uint32_t fvf) {
  Record("SetFVF " + Hex(fvf));
  fvf_ = fvf;
  return S_OK;
}

HRESULT RecordingDevice::DrawPrimitiveUP(uint32_t primitiveType, uint32_t primitiveCount,
                                         const void* vertices, uint32_t stride) {
  Record("DrawPrimitiveUP " + std::to_string(primitiveType) + " " + std::to_string(primitiveCount) + " " +
         TextureName(bindings_->stages[0]));
  // A null vertex pointer, a zero count, a zero stride or no FVF is refused.
  if (vertices == nullptr || primitiveCount == 0 || stride == 0 || fvf_ == 0) return kInvalidCall;
  // Only the transformed, textured layout at its exact stride copies vertices into drawnVertices;
  // other formats are logged and accepted.
  if (fvf_ == kFvfTransformedTextured && stride == sizeof(TransformedVertex)) {
    const auto* first = static_cast<const TransformedVertex*>(vertices);
    drawnVertices.insert(drawnVertices.end(), first,
                         first + PrimitiveVertexCount(primitiveType, primitiveCount));
  }
  return S_OK;
}

HRESULT RecordingDevice::SetScissorRect(const Rect& rect) {
  Record("SetScissorRect " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom));
  // A zero-width or zero-height rectangle passes; an inverted one is refused.
  if (rect.left > rect.right || rect.top > rect.bottom) return kInvalidCall;
  scissor_ = rect;
  return S_OK;
}

HRESULT RecordingDevice::GetScissorRect(Rect& rect) {
  rect = scissor_;
  return S_OK;
}

HRESULT RecordingDriver::CheckDeviceMultiSampleType(uint32_t format, bool windowed, uint32_t type,
                                                    uint32_t* quality) {
  log_.calls.push_back("CheckDeviceMultiSampleType " + std::to_string(format) + " " + std::to_string(type));
  if (quality) *quality = 0;
  // kMultiSampleNone always passes with quality 0. Any other type passes only when listed in
  // multiSampleSupport, and then reports quality 1.
  if (type == kMultiSampleNone) return S_OK;
  if (!multiSampleSupport.count({format, type})) return kNotAvailable;
  if (quality) *quality = 1;
  return S_OK;
}

HRESULT RecordingDriver::CreateDevice(SDL_Window* window, uint32_t behaviourFlags,
                                      const PresentParameters& parameters, std::unique_ptr<IDevice>& device) {
  log_.calls.push_back("CreateDevice " + std::to_string(parameters.backBufferWidth) + "x" +
                       std::to_string(parameters.backBufferHeight));
  lastParameters = parameters;
  lastBehaviourFlags = behaviourFlags;
  // The parameters and flags are kept even when creation is made to fail.
  if (Failed(createResult)) return createResult;
  auto created = std::make_unique<RecordingDevice>(log_, parameters, &lastDevice);
  created->caps = caps;
  device = std::move(created);
  return S_OK;
}

}  // namespace platform::gfx

namespace platform::gfx {

RecordingRenderTarget::RecordingRenderTarget(std::shared_ptr<RenderTargetBindings> bindings,
                                             std::unique_ptr<ITexture> texture, uint32_t width,
                                             uint32_t height, uint32_t serial)
    : bindings_(std::move(bindings)), texture_(std::move(texture)), serial_(serial) {
  ++bindings_->live;
  surface_.width = width;
  surface_.height = height;
  // A target starts all zero, transparent black, unlike the opaque back buffer.
  surface_.pixels.assign(size_t{width} * height, 0);
}

RecordingRenderTarget::~RecordingRenderTarget() {
  bindings_->Forget(this);
  --bindings_->live;
}

HRESULT RecordingDevice::CreateRenderTarget(uint32_t width, uint32_t height,
                                            std::unique_ptr<IRenderTarget>& target) {
  HRESULT hr = S_OK;
  if (!createRenderTargetResults.empty()) {
    hr = createRenderTargetResults.front();
    createRenderTargetResults.pop_front();
  }
  // A queued success is still refused for a zero size or a size past kMaxTextureSize.
  if (Succeeded(hr) && (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize)) {
    hr = kInvalidCall;
  }
  Record("CreateRenderTarget " + std::to_string(width) + "x" + std::to_string(height) + " " +
         Hex(static_cast<uint32_t>(hr)));
  if (Failed(hr)) return hr;
  // Each target is backed by a one-level texture that takes the next texture serial. Target
  // serials count separately, and the pre-increment makes the first one 1.
  auto texture = std::make_unique<RecordingTexture>(bindings_, textureSerial_ + 1);
  hr = texture->Storage().Allocate(width, height, 1, 0, kFormatA8R8G8B8, kPoolManaged, kMaxTextureSize);
  if (Failed(hr)) return hr;
  ++textureSerial_;
  target =
      std::make_unique<RecordingRenderTarget>(targets_, std::move(texture), width, height, ++targetSerial_);
  return S_OK;
}

HRESULT RecordingDevice::SetRenderTarget(IRenderTarget* target) {
  auto* own = dynamic_cast<RecordingRenderTarget*>(target);
  // The log shows "rt" and the serial for a recording target, "?" for any other object and "-" for
  // null.
  Record("SetRenderTarget " + (own ? "rt" + std::to_string(own->Serial()) : std::string(target ? "?" : "-")));
  // Null goes back to the back buffer. In either case CoverSurface fits the viewport and scissor
  // to the new surface.
  if (target && (!own || !own->BelongsTo(targets_.get()))) return kInvalidCall;
  targets_->current = target;
  CoverSurface();
  return S_OK;
}

HRESULT RecordingDevice::GetRenderTarget(IRenderTarget*& target) {
  target = targets_->current;
  return S_OK;
}

HRESULT RecordingDevice::ReadRenderTarget(IRenderTarget* target, Image& image) {
  auto* own = dynamic_cast<RecordingRenderTarget*>(target);
  // Only this device's own targets can be read.
  if (!own || !own->BelongsTo(targets_.get())) return kInvalidCall;
  image = own->Surface();
  return S_OK;
}

}  // namespace platform::gfx
