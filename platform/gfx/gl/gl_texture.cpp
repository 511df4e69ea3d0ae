#include "platform/gfx/gl/gl_texture.h"

#include "platform/gfx/dxt_decode.h"

namespace platform::gfx {

namespace {

GLenum CompressedFormat(uint32_t format) {
  switch (format) {
    case kFormatDXT1:
      return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case kFormatDXT3:
      return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default:
      return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
  }
}

}  // namespace

GlTexture::GlTexture(std::shared_ptr<TextureBindings> bindings, bool nativeCompression)
    : bindings_(std::move(bindings)), nativeCompression_(nativeCompression) {
  ++bindings_->live;
}

GlTexture::~GlTexture() {
  bindings_->Forget(this);
  --bindings_->live;
  // A device that is gone took its context, and the texture object with it.
  if (bindings_->deviceAlive && name_) glDeleteTextures(1, &name_);
}

HRESULT GlTexture::Create(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                          uint32_t pool, uint32_t maxEdge) {
  HRESULT hr = storage_.Allocate(width, height, levels, usage, format, pool, maxEdge);
  if (Failed(hr)) return hr;
  const bool compressed = IsBlockCompressed(format) && nativeCompression_;
  glCreateTextures(GL_TEXTURE_2D, 1, &name_);
  glTextureStorage2D(name_, static_cast<GLsizei>(storage_.LevelCount()),
                     compressed ? CompressedFormat(format) : GL_RGBA8, static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height));
  // Draws sample through the stage's sampler object (gl_samplers), which
  // overrides these; they match a new device's sampler states.
  glTextureParameteri(name_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTextureParameteri(name_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTextureParameteri(name_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTextureParameteri(name_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (format == kFormatX8R8G8B8) glTextureParameteri(name_, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  if (glGetError() != GL_NO_ERROR) return E_OUTOFMEMORY;
  // The levels start as zeros, like the bytes behind them: cleared on the GL
  // side rather than sent, except compressed ones, which cannot be cleared.
  for (uint32_t level = 0; level < storage_.LevelCount(); ++level) {
    if (compressed) {
      UploadBlockLevel(level);
    } else {
      glClearTexImage(name_, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
  }
  return S_OK;
}

HRESULT GlTexture::GetLevelDesc(uint32_t level, SurfaceDesc& desc) const {
  return storage_.Describe(level, desc);
}

HRESULT GlTexture::LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) {
  return storage_.Lock(level, locked, rect, flags);
}

HRESULT GlTexture::UnlockRect(uint32_t level) {
  const std::optional<TextureStorage::Released> released = storage_.Unlock(level);
  if (!released) return kInvalidCall;
  if (released->readOnly) return S_OK;
  if (IsBlockCompressed(storage_.Format())) {
    UploadBlockLevel(level);
  } else {
    UploadRect(level, released->rect);
  }
  return S_OK;
}

void GlTexture::UploadRect(uint32_t level, const Rect& rect) {
  const TextureStorage::Level& bytes = storage_.LevelAt(level);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(bytes.pitch / 4));
  const unsigned char* first = bytes.bytes.data() + size_t(rect.top) * bytes.pitch + size_t(rect.left) * 4;
  glTextureSubImage2D(name_, static_cast<GLint>(level), rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, first);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlTexture::UploadBlockLevel(uint32_t level) {
  const TextureStorage::Level& bytes = storage_.LevelAt(level);
  const auto width = static_cast<GLsizei>(bytes.width);
  const auto height = static_cast<GLsizei>(bytes.height);
  if (nativeCompression_) {
    glCompressedTextureSubImage2D(name_, static_cast<GLint>(level), 0, 0, width, height,
                                  CompressedFormat(storage_.Format()),
                                  static_cast<GLsizei>(bytes.bytes.size()), bytes.bytes.data());
    return;
  }
  const std::vector<uint32_t> pixels =
      DecodeBlockLevel(storage_.Format(), bytes.width, bytes.height, bytes.bytes.data(), bytes.pitch);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTextureSubImage2D(name_, static_cast<GLint>(level), 0, 0, width, height, GL_BGRA,
                      GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
}

}  // namespace platform::gfx
