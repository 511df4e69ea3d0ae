// A texture of the OpenGL device: the managed bytes (TextureStorage) and a
// GL texture object of the same levels. An unlock copies the written
// rectangle into the GL object; compressed levels go up whole, compressed
// when the context has S3TC and decoded otherwise.
//
// The driver keeps every level, so the bytes are a second copy: a level
// written whole lets them go, and a later lock reads them back from the
// driver first. Levels the driver holds only decoded (compressed ones
// without S3TC) keep their bytes.
#pragma once
#include <epoxy/gl.h>

#include <memory>
#include <vector>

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
  // The texture's bytes in memory beside the driver's copy.
  uint64_t HeldBytes() const { return storage_.HeldBytes(); }
  bool BelongsTo(const TextureBindings* bindings) const { return bindings_.get() == bindings; }

 private:
  void UploadRect(uint32_t level, const Rect& rect);
  void UploadBlockLevel(uint32_t level);
  // Gives a level without bytes its bytes, read back from the driver.
  bool RestoreLevel(uint32_t level);
  bool CoversLevel(uint32_t level, const Rect& rect) const;

  std::shared_ptr<TextureBindings> bindings_;
  TextureStorage storage_;
  bool nativeCompression_;
  // The driver's copy is the only one needed (see above).
  bool driverKeepsLevels_ = false;
  // Per level: written since it was made (else the driver holds zeros), and
  // restored for the lock in progress.
  std::vector<bool> written_;
  std::vector<bool> restoredForLock_;
  GLuint name_ = 0;
};

}  // namespace platform::gfx
