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
  const bool compressed = IsBlockCompressed(format) && nativeCompression_;
  driverKeepsLevels_ = !IsBlockCompressed(format) || nativeCompression_;
  // Compressed levels start by an upload of their zeros, so they need them.
  HRESULT hr = storage_.Allocate(width, height, levels, usage, format, pool, maxEdge,
                                 !driverKeepsLevels_ || compressed);
  if (Failed(hr)) return hr;
  written_.assign(storage_.LevelCount(), false);
  restoredForLock_.assign(storage_.LevelCount(), false);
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
      storage_.Drop(level);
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
  locked = LockedRect{};
  if (level >= storage_.LevelCount()) return kInvalidCall;
  const bool restoring = !storage_.Holds(level);
  if (restoring && !RestoreLevel(level)) return E_OUTOFMEMORY;
  const HRESULT hr = storage_.Lock(level, locked, rect, flags);
  if (Succeeded(hr)) restoredForLock_[level] = restoring;
  return hr;
}

HRESULT GlTexture::UnlockRect(uint32_t level) {
  const std::optional<TextureStorage::Released> released = storage_.Unlock(level);
  if (!released) return kInvalidCall;
  if (!released->readOnly) {
    if (IsBlockCompressed(storage_.Format())) {
      UploadBlockLevel(level);
    } else {
      UploadRect(level, released->rect);
    }
    written_[level] = true;
  }
  // A level written whole is in the driver as it is here, and so is one
  // that was read back only to be read. One written in part keeps its bytes:
  // such a texture (a glyph page) is written a piece at a time.
  const bool whole = !released->readOnly && CoversLevel(level, released->rect);
  if (driverKeepsLevels_ && (whole || (released->readOnly && restoredForLock_[level]))) storage_.Drop(level);
  restoredForLock_[level] = false;
  return S_OK;
}

bool GlTexture::CoversLevel(uint32_t level, const Rect& rect) const {
  const TextureStorage::Level& bytes = storage_.LevelAt(level);
  return rect.left == 0 && rect.top == 0 && rect.right == static_cast<int32_t>(bytes.width) &&
         rect.bottom == static_cast<int32_t>(bytes.height);
}

bool GlTexture::RestoreLevel(uint32_t level) {
  unsigned char* out = storage_.Restore(level);
  if (out == nullptr) return false;
  // A level never written holds zeros in the driver, as the new bytes do.
  if (!written_[level]) return true;
  const TextureStorage::Level& bytes = storage_.LevelAt(level);
  const auto size = static_cast<GLsizei>(bytes.bytes.size());
  if (IsBlockCompressed(storage_.Format())) {
    glGetCompressedTextureImage(name_, static_cast<GLint>(level), size, out);
  } else {
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(bytes.pitch / 4));
    glGetTextureImage(name_, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, size, out);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  }
  return true;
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
