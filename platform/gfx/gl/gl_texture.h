// A texture of the OpenGL device: the managed bytes (TextureStorage) and a
// GL texture object of the same levels. An unlock copies the written
// rectangle into the GL object; compressed levels go up whole, compressed
// when the context has S3TC and decoded otherwise.
#pragma once
#include <epoxy/gl.h>

#include <memory>

#include "platform/gfx/texture_bindings.h"
#include "platform/gfx/texture_storage.h"

namespace platform::gfx {

class GlTexture final : public ITexture {
 public:
  GlTexture(std::shared_ptr<TextureBindings> bindings, bool nativeCompression);
  ~GlTexture() override;

  HRESULT Create(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                 uint32_t pool, uint32_t maxEdge);

  uint32_t GetLevelCount() const override { return storage_.LevelCount(); }
  HRESULT GetLevelDesc(uint32_t level, SurfaceDesc& desc) const override;
  HRESULT LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) override;
  HRESULT UnlockRect(uint32_t level) override;

  GLuint Name() const { return name_; }
  bool BelongsTo(const TextureBindings* bindings) const { return bindings_.get() == bindings; }

 private:
  void UploadRect(uint32_t level, const Rect& rect);
  void UploadBlockLevel(uint32_t level);

  std::shared_ptr<TextureBindings> bindings_;
  TextureStorage storage_;
  bool nativeCompression_;
  GLuint name_ = 0;
};

}  // namespace platform::gfx
