/*
 * Runs the OpenGL device's frame: building the back buffer, clearing, presenting, the viewport and
 * scissor, textures, render targets and the screen-space draw from memory. Initialise records the
 * caps and then calls ApplyParameters, which Reset uses as well. ApplyParameters switches the
 * window mode when asked, rebuilds the back buffer and resets every recorded state. The back
 * buffer is either the window itself or a framebuffer of renderbuffers, with a resolve framebuffer
 * beside it when multisampled. Rows count from the bottom only while no render target is bound,
 * and GlRow turns the top-based rectangles of viewport, scissor and clear into GL rows.
 */
#include "platform/gfx/gl/gl_device.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/clear_area.h"
#include "platform/gfx/gl/gl_render_target.h"
#include "platform/gfx/gl/gl_texture.h"

namespace platform::gfx {

namespace {

constexpr uint32_t kNonMaskableSamples = 4;

// Gives 0 for a format the device cannot build, which ApplyParameters refuses. D24X8 and D32 both
// get 24-bit depth.
GLenum DepthFormat(uint32_t format) {
  switch (format) {
    case kFormatD16:
      return GL_DEPTH_COMPONENT16;
    case kFormatD24X8:
    case kFormatD32:
      return GL_DEPTH_COMPONENT24;
    case kFormatD24S8:
      return GL_DEPTH24_STENCIL8;
    default:
      return 0;
  }
}

bool HasStencil(uint32_t format) {
  return format == kFormatD24S8;
}

bool IsBackBufferFormat(uint32_t format) {
  // Unknown stands for the default, which ApplyParameters replaces with X8R8G8B8.
  return format == kFormatX8R8G8B8 || format == kFormatA8R8G8B8 || format == kFormatUnknown;
}

uint32_t SampleCount(uint32_t type) {
  // Type 1 gets kNonMaskableSamples samples, and any other type is taken as its own sample count,
  // with 0 for none.
  return type == 1 ? kNonMaskableSamples : type;
}

bool HasAnisotropy() {
  // Anisotropic filtering is core from GL 4.6 (epoxy reports the version times ten); otherwise
  // either extension provides it.
  return epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
         epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
}

// Direct3D blend factors 1 (zero) to 10 (inverse destination colour).
GLenum BlendFactor(uint32_t value) {
  static constexpr GLenum kFactors[] = {GL_ZERO,      GL_ONE,
                                        GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                        GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                        GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                        GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
  // Out-of-range factors fall back to GL_ONE.
  return value >= 1 && value <= 10 ? kFactors[value - 1] : GL_ONE;
}

// Direct3D blend operations 1 (add) to 5 (maximum).
GLenum BlendOperation(uint32_t value) {
  static constexpr GLenum kOperations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN,
                                           GL_MAX};
  return value >= 1 && value <= 5 ? kOperations[value - 1] : GL_FUNC_ADD;
}

// Direct3D comparison functions 1 (never) to 8 (always) follow GL's order.
GLenum CompareFunction(uint32_t value) {
  // For example, 4 gives GL_NEVER + 3, which is GL_LEQUAL. Out-of-range values also give
  // GL_LEQUAL.
  return value >= 1 && value <= 8 ? GL_NEVER + (value - 1) : GL_LEQUAL;
}

// SDL's drivers that draw into memory only.
bool VideoDriverHasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // A missing driver name counts as no display.
  return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, GlDriver::WindowModeChange windowModeChange)
    : window_(window), context_(context), windowModeChange_(std::move(windowModeChange)) {
  // Without a supplied mode change, the device switches the window itself.
  if (!windowModeChange_) windowModeChange_ = ChangeWindowModeDirectly;
}

GlDevice::~GlDevice() {
  // The context is made current first, so the deletions below act on this device's objects.
  SDL_GL_MakeCurrent(window_, context_);
  transformedDraw_.reset();
  fixedFunctionDraw_.reset();
  samplers_.reset();
  // Buffers, textures and targets that outlive the device share these records. GlBuffer's
  // destructor checks this flag before deleting its GL object.
  bindings_->deviceAlive = false;
  buffers_->deviceAlive = false;
  targets_->deviceAlive = false;
  DestroyBackBuffer();
  SDL_GL_MakeCurrent(window_, nullptr);
  // The context goes last, after the objects in it.
  SDL_GL_DeleteContext(context_);
}

HRESULT GlDevice::Initialise(const PresentParameters& parameters) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  caps_.textureFilterCaps = kFilterCapMinPoint | kFilterCapMinLinear | kFilterCapMipPoint |
                            kFilterCapMipLinear | kFilterCapMagPoint | kFilterCapMagLinear;
  caps_.maxAnisotropy = 1;
  if (HasAnisotropy()) {
    caps_.textureFilterCaps |= kFilterCapMinAnisotropic | kFilterCapMagAnisotropic;
    GLfloat maxAnisotropy = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxAnisotropy);
    // The float limit is truncated: 16.0 gives 16.
    caps_.maxAnisotropy = static_cast<uint32_t>(maxAnisotropy);
  }
  caps_.maxTextureWidth = caps_.maxTextureHeight = static_cast<uint32_t>(maxSize);
  // The samplers get the anisotropy limit, or 0 when anisotropy is unavailable.
  samplers_ = std::make_unique<GlSamplers>(HasAnisotropy() ? caps_.maxAnisotropy : 0);
  caps_.maxTextureBlendStages = 8;
  caps_.maxSimultaneousTextures = 8;
  caps_.maxActiveLights = 8;
  // The flag is handed to every GlTexture that this device creates.
  nativeBlockCompression_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  return ApplyParameters(parameters);
}

HRESULT GlDevice::ApplyParameters(const PresentParameters& parameters) {
  // Every check comes before any change, so refused parameters leave the device as it was. Sample
  // counts above 4 are refused.
  if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0 ||
      !IsBackBufferFormat(parameters.backBufferFormat) ||
      (parameters.enableAutoDepthStencil && DepthFormat(parameters.autoDepthStencilFormat) == 0) ||
      SampleCount(parameters.multiSampleType) > 4) {
    return kInvalidCall;
  }
  // windowed equal to fullScreen_ means the requested mode differs from the current one. For
  // example, windowed false while not full screen switches to full screen at the back-buffer size.
  if (parameters.windowed == fullScreen_) {
    HRESULT hr =
        windowModeChange_(window_, !parameters.windowed, static_cast<int>(parameters.backBufferWidth),
                          static_cast<int>(parameters.backBufferHeight));
    if (Failed(hr)) return hr;
    // fullScreen_ changes only after the switch succeeds.
    fullScreen_ = !parameters.windowed;
  }
  parameters_ = parameters;
  // WindowCanBeBackBuffer compares against X8R8G8B8, so the default has to be filled in here.
  if (parameters_.backBufferFormat == kFormatUnknown) parameters_.backBufferFormat = kFormatX8R8G8B8;
  const bool wantsRetrace = parameters_.presentationInterval != kPresentIntervalImmediate;
  // SDL_GL_SetSwapInterval returns 0 on success.
  const bool swapIntervalSet = SDL_GL_SetSwapInterval(wantsRetrace ? 1 : 0) == 0;
  // Without a display nothing has a retrace, and a server without one (a
  // virtual frame buffer) refuses the swap interval: swaps then return at once.
  waitsForRetrace_ = wantsRetrace && swapIntervalSet && VideoDriverHasDisplay();
  HRESULT hr = BuildBackBuffer();
  if (Failed(hr)) return hr;
  states_.ResetToDefaults(parameters_.enableAutoDepthStencil);
  stageStates_.ResetToDefaults();
  transforms_.ResetToDefaults();
  lights_.ResetToDefaults();
  // The render target is unbound before CoverSurface, so the viewport and scissor take the back
  // buffer's size.
  targets_->current = nullptr;
  CoverSurface();
  // A scene left open is closed.
  inScene_ = false;
  return S_OK;
}

bool GlDevice::WindowCanBeBackBuffer() const {
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GL_GetDrawableSize(window_, &windowWidth, &windowHeight);
  // The window can stand in only for a single-sampled X8R8G8B8 back buffer of exactly the
  // drawable's size.
  if (parameters_.multiSampleType != kMultiSampleNone || parameters_.backBufferFormat != kFormatX8R8G8B8 ||
      static_cast<uint32_t>(windowWidth) != parameters_.backBufferWidth ||
      static_cast<uint32_t>(windowHeight) != parameters_.backBufferHeight) {
    return false;
  }
  if (!parameters_.enableAutoDepthStencil) return true;
  // The window's depth must be what the back buffer's would be.
  GLint depthBits = 0;
  GLint stencilBits = 0;
  // Framebuffer 0 is the window's own framebuffer.
  glGetNamedFramebufferAttachmentParameteriv(0, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  glGetNamedFramebufferAttachmentParameteriv(0, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                             &stencilBits);
  glGetError();  // a window without depth answers with an error on some drivers
  const uint32_t format = parameters_.autoDepthStencilFormat;
  const bool depthAgrees =
      (format == kFormatD24X8 || format == kFormatD32 || format == kFormatD24S8) && depthBits == 24;
  // A stencil format also needs at least 8 stencil bits.
  return depthAgrees && (!HasStencil(format) || stencilBits >= 8);
}

HRESULT GlDevice::BuildBackBuffer() {
  DestroyBackBuffer();
  // Drawn straight into the window when it is the same: presenting is then
  // only the swap.
  drawsIntoWindow_ = WindowCanBeBackBuffer();
  if (drawsIntoWindow_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A surface of one buffer (an offscreen one) is drawn and read in place.
    GLboolean doubleBuffered = GL_TRUE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    const GLenum buffer = doubleBuffered ? GL_BACK : GL_FRONT;
    glNamedFramebufferDrawBuffer(0, buffer);
    glNamedFramebufferReadBuffer(0, buffer);
    return S_OK;
  }
  const auto width = static_cast<GLsizei>(parameters_.backBufferWidth);
  const auto height = static_cast<GLsizei>(parameters_.backBufferHeight);
  // A sample count of 0 makes ordinary single-sample renderbuffers.
  const auto samples = static_cast<GLsizei>(SampleCount(parameters_.multiSampleType));

  glCreateRenderbuffers(1, &colorBuffer_);
  glNamedRenderbufferStorageMultisample(colorBuffer_, samples, GL_RGBA8, width, height);
  glCreateFramebuffers(1, &framebuffer_);
  glNamedFramebufferRenderbuffer(framebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  if (parameters_.enableAutoDepthStencil) {
    glCreateRenderbuffers(1, &depthBuffer_);
    glNamedRenderbufferStorageMultisample(depthBuffer_, samples,
                                          DepthFormat(parameters_.autoDepthStencilFormat), width, height);
    const GLenum attachment =
        HasStencil(parameters_.autoDepthStencilFormat) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    glNamedFramebufferRenderbuffer(framebuffer_, attachment, GL_RENDERBUFFER, depthBuffer_);
  }
  // A multisampled framebuffer cannot be read, nor blitted at another size, so a single-sample
  // copy is built beside it.
  if (samples > 0) {
    glCreateRenderbuffers(1, &resolveColorBuffer_);
    glNamedRenderbufferStorage(resolveColorBuffer_, GL_RGBA8, width, height);
    glCreateFramebuffers(1, &resolveFramebuffer_);
    glNamedFramebufferRenderbuffer(resolveFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   resolveColorBuffer_);
  }
  // On an incomplete framebuffer, everything made so far is deleted before the error returns.
  if (glCheckNamedFramebufferStatus(framebuffer_, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
      (resolveFramebuffer_ &&
       glCheckNamedFramebufferStatus(resolveFramebuffer_, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)) {
    DestroyBackBuffer();
    return E_OUTOFMEMORY;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return S_OK;
}

void GlDevice::DestroyBackBuffer() {
  // GL ignores name 0, so this also serves before anything is built and while drawing into the
  // window.
  GLuint framebuffers[] = {framebuffer_, resolveFramebuffer_};
  GLuint renderbuffers[] = {colorBuffer_, depthBuffer_, resolveColorBuffer_};
  glDeleteFramebuffers(2, framebuffers);
  glDeleteRenderbuffers(3, renderbuffers);
  framebuffer_ = colorBuffer_ = depthBuffer_ = resolveFramebuffer_ = resolveColorBuffer_ = 0;
}

HRESULT GlDevice::Reset(const PresentParameters& parameters) {
  // Targets belong to the default pool: their owners let go of them first.
  if (targets_->live > 0) return kInvalidCall;
  return ApplyParameters(parameters);
}

GLuint GlDevice::DrawFramebuffer() const {
  const auto* target = static_cast<const GlRenderTarget*>(targets_->current);
  // With no render target this is the back buffer's framebuffer, which is 0 when drawing goes
  // straight into the window.
  return target ? target->Framebuffer() : framebuffer_;
}

uint32_t GlDevice::SurfaceWidth() const {
  return targets_->current ? targets_->current->Width() : parameters_.backBufferWidth;
}

uint32_t GlDevice::SurfaceHeight() const {
  return targets_->current ? targets_->current->Height() : parameters_.backBufferHeight;
}

bool GlDevice::SurfaceHasDepth() const {
  // A render target is treated as having depth; the back buffer has depth only with an automatic
  // depth-stencil.
  return targets_->current != nullptr || parameters_.enableAutoDepthStencil;
}

bool GlDevice::RowsFromBottom() const {
  return targets_->current == nullptr;
}

GLint GlDevice::GlRow(int32_t top, int32_t height) const {
  // Turns a top-based row range into GL's bottom-based one: on a 600-high surface, top 100 and
  // height 50 become row 450.
  return RowsFromBottom() ? static_cast<GLint>(SurfaceHeight()) - top - height : top;
}

void GlDevice::ApplyOrientation() {
  const int orientation = RowsFromBottom() ? 1 : 0;
  // orientation_ caches the last setting, so glClipControl is called only on a change.
  if (orientation == orientation_) return;
  // GL_UPPER_LEFT flips clip space so render targets hold their top row first. Depth runs from 0
  // to 1.
  glClipControl(orientation ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  orientation_ = orientation;
}

void GlDevice::CoverSurface() {
  // The viewport and scissor are reset to the whole surface whenever the surface changes.
  viewport_ = Viewport{0, 0, SurfaceWidth(), SurfaceHeight(), 0.0f, 1.0f};
  scissor_ = Rect{0, 0, static_cast<int32_t>(SurfaceWidth()), static_cast<int32_t>(SurfaceHeight())};
  ApplyViewport();
}

void GlDevice::ApplyViewport() {
  glViewport(static_cast<GLint>(viewport_.x),
             GlRow(static_cast<int32_t>(viewport_.y), static_cast<int32_t>(viewport_.height)),
             static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
  glDepthRangef(viewport_.minZ, viewport_.maxZ);
}

HRESULT GlDevice::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                        uint32_t stencil) {
  // A nonzero count needs rectangles; a count of 0 clears the whole surface.
  if (rectCount > 0 && rects == nullptr) return kInvalidCall;
  const bool depth = (flags & kClearZBuffer) != 0;
  const bool stencilToo = (flags & kClearStencil) != 0;
  const bool toTarget = targets_->current != nullptr;
  if ((depth || stencilToo) && !SurfaceHasDepth()) return kInvalidCall;
  // Clearing stencil on the back buffer needs a stencil format, while render targets are not
  // checked.
  if (stencilToo && !toTarget && !HasStencil(parameters_.autoDepthStencilFormat)) return kInvalidCall;

  // Without alpha in the back buffer, alpha is cleared to 1. For example, 0x80FF0000 on X8R8G8B8
  // clears to red with alpha 1.0.
  const bool alpha = toTarget || HasAlpha(parameters_.backBufferFormat);
  const GLfloat rgba[4] = {((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                           (color & 0xFF) / 255.0f, alpha ? (color >> 24) / 255.0f : 1.0f};
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  // glClearBuffer obeys the write masks, so all of them are opened first.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFFFFFFFFu);
  glEnable(GL_SCISSOR_TEST);
  const Rect whole{0, 0, static_cast<int32_t>(SurfaceWidth()), static_cast<int32_t>(SurfaceHeight())};
  const uint32_t count = rectCount == 0 ? 1 : rectCount;
  for (uint32_t i = 0; i < count; ++i) {
    // Each rectangle is clipped to the viewport, and one that ends up empty clears nothing.
    const std::optional<ClearArea> area = ClipToViewport(rectCount == 0 ? whole : rects[i], viewport_);
    if (!area) continue;
    glScissor(static_cast<GLint>(area->left),
              GlRow(static_cast<int32_t>(area->top), static_cast<int32_t>(area->bottom - area->top)),
              static_cast<GLsizei>(area->right - area->left), static_cast<GLsizei>(area->bottom - area->top));
    if (flags & kClearTarget) glClearBufferfv(GL_COLOR, 0, rgba);
    // Depth and stencil together go through the combined call.
    if (depth && stencilToo) {
      glClearBufferfi(GL_DEPTH_STENCIL, 0, z, static_cast<GLint>(stencil));
    } else if (depth) {
      glClearBufferfv(GL_DEPTH, 0, &z);
    } else if (stencilToo) {
      const GLint value = static_cast<GLint>(stencil);
      glClearBufferiv(GL_STENCIL, 0, &value);
    }
  }
  glDisable(GL_SCISSOR_TEST);
  return S_OK;
}

HRESULT GlDevice::BeginScene() {
  // Scenes do not nest, and EndScene fails without a BeginScene.
  if (inScene_) return kInvalidCall;
  inScene_ = true;
  return S_OK;
}

HRESULT GlDevice::EndScene() {
  if (!inScene_) return kInvalidCall;
  inScene_ = false;
  return S_OK;
}

GLuint GlDevice::ResolvedFramebuffer() {
  // Without multisampling the back buffer is already single-sample and is used as it is.
  if (!resolveFramebuffer_) return framebuffer_;
  const auto width = static_cast<GLint>(parameters_.backBufferWidth);
  const auto height = static_cast<GLint>(parameters_.backBufferHeight);
  glBlitNamedFramebuffer(framebuffer_, resolveFramebuffer_, 0, 0, width, height, 0, 0, width, height,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
  return resolveFramebuffer_;
}

HRESULT GlDevice::Present() {
  // Presenting inside a scene fails.
  if (inScene_) return kInvalidCall;
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GL_GetDrawableSize(window_, &windowWidth, &windowHeight);
  const auto width = static_cast<GLint>(parameters_.backBufferWidth);
  const auto height = static_cast<GLint>(parameters_.backBufferHeight);
  const bool sameSize = width == windowWidth && height == windowHeight;
  if (drawsIntoWindow_) {
    // Drawing into the window needs only the swap; the viewport is applied again afterwards.
    SDL_GL_SwapWindow(window_);
    ApplyViewport();
    return S_OK;
  }
  // Mesa's software drawables take a new window size only when the window's
  // framebuffer is bound and given a viewport; without this a resized
  // window keeps showing a frame of its old size.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  // The back buffer already has the window's row order, so this is the one
  // copy of the frame: a straight copy (resolving samples on the way) when
  // the sizes agree; only a stretched copy needs the samples resolved first.
  const GLuint source = sameSize ? framebuffer_ : ResolvedFramebuffer();
  // Linear filtering is used only for a stretch, such as a 640x480 back buffer shown in a 1280x960
  // window.
  glBlitNamedFramebuffer(source, 0, 0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                         sameSize ? GL_NEAREST : GL_LINEAR);
  SDL_GL_SwapWindow(window_);
  // The blit left the window's framebuffer bound, so the draw framebuffer is bound again.
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  ApplyViewport();
  return S_OK;
}

HRESULT GlDevice::SetViewport(const Viewport& viewport) {
  // The sums are 64-bit, and the viewport must lie inside the current surface.
  if (uint64_t{viewport.x} + viewport.width > SurfaceWidth() ||
      uint64_t{viewport.y} + viewport.height > SurfaceHeight()) {
    return kInvalidCall;
  }
  viewport_ = viewport;
  ApplyViewport();
  return S_OK;
}

HRESULT GlDevice::GetViewport(Viewport& viewport) {
  viewport = viewport_;
  return S_OK;
}

HRESULT GlDevice::GetDeviceCaps(DeviceCaps& caps) {
  caps = caps_;
  return S_OK;
}

HRESULT GlDevice::ReadBackBuffer(Image& image) {
  image.width = parameters_.backBufferWidth;
  image.height = parameters_.backBufferHeight;
  // GL_BGRA with the reversed 8-8-8-8 type packs each pixel as a 0xAARRGGBB word.
  image.pixels.assign(size_t{image.width} * image.height, 0);
  // A multisampled framebuffer cannot be read directly, so the resolved copy is read.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, ResolvedFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, image.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  if (glGetError() != GL_NO_ERROR) return E_FAIL;
  // The back buffer's rows run from the bottom, as the window's do.
  for (uint32_t top = 0, bottom = image.height; top + 1 < bottom; ++top, --bottom) {
    // Swaps rows from the outside in: with 4 rows, 0 swaps with 3 and 1 with 2, while an odd
    // middle row stays in place.
    std::swap_ranges(image.pixels.begin() + ptrdiff_t{top} * image.width,
                     image.pixels.begin() + ptrdiff_t{top + 1} * image.width,
                     image.pixels.begin() + ptrdiff_t{bottom - 1} * image.width);
  }
  // Without alpha in the format, the alpha read back is forced to 0xFF.
  if (!HasAlpha(parameters_.backBufferFormat)) {
    for (auto& pixel : image.pixels) pixel |= 0xFF000000u;
  }
  return S_OK;
}

HRESULT GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                uint32_t format, uint32_t pool, std::unique_ptr<ITexture>& texture) {
  auto made = std::make_unique<GlTexture>(bindings_, nativeBlockCompression_);
  // Texture edges are bounded by both the GL limit and kMaxTextureSize.
  const uint32_t maxEdge = std::min(caps_.maxTextureWidth, kMaxTextureSize);
  HRESULT hr = made->Create(width, height, levels, usage, format, pool, maxEdge);
  if (Failed(hr)) return hr;
  texture = std::move(made);
  return S_OK;
}

HRESULT GlDevice::SetTexture(uint32_t stage, ITexture* texture) {
  if (stage >= kTextureStages) return kInvalidCall;
  auto* own = dynamic_cast<GlTexture*>(texture);
  if (texture && (!own || !own->BelongsTo(bindings_.get()))) return kInvalidCall;
  bindings_->stages[stage] = texture;
  return S_OK;
}

HRESULT GlDevice::GetTexture(uint32_t stage, ITexture*& texture) {
  texture = nullptr;
  if (stage >= kTextureStages) return kInvalidCall;
  texture = bindings_->stages[stage];
  return S_OK;
}

HRESULT GlDevice::SetFVF(uint32_t fvf) {
  // The format is checked only when a draw uses it.
  fvf_ = fvf;
  return S_OK;
}

void GlDevice::ApplyDrawStates() {
  ApplyOrientation();
  uint32_t value = 0;
  states_.Get(kRsAlphaBlendEnable, value);
  if (value) {
    uint32_t source = 0;
    uint32_t destination = 0;
    states_.Get(kRsSrcBlend, source);
    states_.Get(kRsDestBlend, destination);
    uint32_t operation = 0;
    states_.Get(kRsBlendOp, operation);
    glEnable(GL_BLEND);
    glBlendFunc(BlendFactor(source), BlendFactor(destination));
    glBlendEquation(BlendOperation(operation));
  } else {
    glDisable(GL_BLEND);
  }
  states_.Get(kRsZEnable, value);
  // Depth testing also needs a surface with depth; otherwise it is off whatever kRsZEnable says.
  if (value && SurfaceHasDepth()) {
    uint32_t function = 0;
    uint32_t write = 0;
    states_.Get(kRsZFunc, function);
    states_.Get(kRsZWriteEnable, write);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunction(function));
    glDepthMask(write ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  states_.Get(kRsScissorTestEnable, value);
  if (value) {
    // Rows count from the top in the back buffer, as in Clear.
    const int32_t width = static_cast<int32_t>(SurfaceWidth());
    const int32_t height = static_cast<int32_t>(SurfaceHeight());
    const int32_t left = std::clamp(scissor_.left, 0, width);
    const int32_t top = std::clamp(scissor_.top, 0, height);
    // The scissor is clamped to the surface, with right never left of left and bottom never above
    // top. For example, -10, -10, 5000, 20 on an 800x600 surface becomes 0, 0, 800, 20.
    const int32_t right = std::clamp(scissor_.right, left, width);
    const int32_t bottom = std::clamp(scissor_.bottom, top, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, GlRow(top, bottom - top), right - left, bottom - top);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

HRESULT GlDevice::SetScissorRect(const Rect& rect) {
  // Only inverted rectangles are refused; any other rectangle is kept and clamped when drawn.
  if (rect.left > rect.right || rect.top > rect.bottom) return kInvalidCall;
  scissor_ = rect;
  return S_OK;
}

HRESULT GlDevice::GetScissorRect(Rect& rect) {
  rect = scissor_;
  return S_OK;
}

HRESULT GlDevice::DrawPrimitiveUP(uint32_t primitiveType, uint32_t primitiveCount, const void* vertices,
                                  uint32_t stride) {
  // Screen-space vertices with a colour and one texture coordinate pair are
  // the only ones drawn from memory so far.
  if (fvf_ != kFvfTransformedTextured || vertices == nullptr || primitiveCount == 0 ||
      stride < sizeof(TransformedVertex) ||
      (primitiveType != kPrimitiveTriangleList && primitiveType != kPrimitiveTriangleStrip)) {
    return kInvalidCall;
  }
  const uint64_t count = PrimitiveVertexCount(primitiveType, primitiveCount);
  // The vertex data is limited to 1 GiB. For example, 3 list triangles at stride 28 take 252
  // bytes.
  if (count * stride > (uint64_t{1} << 30)) return kInvalidCall;
  if (!transformedDraw_) transformedDraw_ = std::make_unique<GlTransformedDraw>();
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  ApplyDrawStates();
  // Screen-space triangles are never culled.
  glDisable(GL_CULL_FACE);
  // Only sampler stage 0 is applied, since this path samples one texture.
  samplers_->Apply(stageStates_, 1);
  const auto* texture = static_cast<GlTexture*>(bindings_->stages[0]);
  ++drawCalls_;
  triangles_ += primitiveCount;
  return transformedDraw_->Draw(primitiveType == kPrimitiveTriangleList ? GL_TRIANGLES : GL_TRIANGLE_STRIP,
                                vertices, static_cast<uint32_t>(count), stride, viewport_,
                                texture ? texture->Name() : 0);
}

uint64_t GlDevice::StreamStorages() const {
  // Sums the counters of both draw helpers, with a helper not yet made counting 0.
  return (transformedDraw_ ? transformedDraw_->StreamStorages() : 0) +
         (fixedFunctionDraw_ ? fixedFunctionDraw_->StreamStorages() : 0);
}

uint64_t GlDevice::StreamedBytes() const {
  return (transformedDraw_ ? transformedDraw_->StreamedBytes() : 0) +
         (fixedFunctionDraw_ ? fixedFunctionDraw_->StreamedBytes() : 0);
}

HRESULT GlDevice::CreateRenderTarget(uint32_t width, uint32_t height,
                                     std::unique_ptr<IRenderTarget>& target) {
  const uint32_t maxEdge = std::min(caps_.maxTextureWidth, kMaxTextureSize);
  // Render target edges are bounded like texture edges.
  if (width == 0 || height == 0 || width > maxEdge || height > maxEdge) return kInvalidCall;
  auto texture = std::make_unique<GlTexture>(bindings_, nativeBlockCompression_);
  // The target draws into a managed A8R8G8B8 texture of one level.
  HRESULT hr = texture->Create(width, height, 1, 0, kFormatA8R8G8B8, kPoolManaged, maxEdge);
  if (Failed(hr)) return hr;
  auto made = std::make_unique<GlRenderTarget>(targets_, std::move(texture));
  // made owns the texture, so either failure frees everything made so far.
  hr = made->Create(width, height);
  if (Failed(hr)) return hr;
  target = std::move(made);
  return S_OK;
}

HRESULT GlDevice::SetRenderTarget(IRenderTarget* target) {
  auto* own = dynamic_cast<GlRenderTarget*>(target);
  if (target && (!own || !own->BelongsTo(targets_.get()))) return kInvalidCall;
  // Null returns drawing to the back buffer, and either way the viewport and scissor are reset to
  // the new surface.
  targets_->current = target;
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  CoverSurface();
  return S_OK;
}

HRESULT GlDevice::ReadRenderTarget(IRenderTarget* target, Image& image) {
  auto* own = dynamic_cast<GlRenderTarget*>(target);
  if (!own || !own->BelongsTo(targets_.get())) return kInvalidCall;
  image.width = own->Width();
  image.height = own->Height();
  image.pixels.assign(size_t{image.width} * image.height, 0);
  // Render targets keep their top row first, so unlike ReadBackBuffer no flip is needed.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, own->Framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, image.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

}  // namespace platform::gfx
