// Textures of the device: 2D textures with a chain of levels, each level
// half the size of the one before (never below 1). Textures live in the
// managed pool: the device keeps every level's bytes in memory, so a lost
// device needs no work for them and a lock hands out those bytes.
//
// Level bytes are rows from the top, `pitch` bytes apart. A8R8G8B8 and
// X8R8G8B8 pixels are 32-bit 0xAARRGGBB words (X8R8G8B8 is sampled with
// alpha 1 whatever its top byte holds); DXT1/3/5 levels are rows of 4 x 4
// blocks of 8 or 16 bytes.
#pragma once
#include <cstdint>

#include "platform/gfx/types.h"

namespace platform::gfx {

inline constexpr uint32_t kPoolDefault = 0;
inline constexpr uint32_t kPoolManaged = 1;

inline constexpr uint32_t kLockReadOnly = 0x10;
inline constexpr uint32_t kLockDiscard = 0x2000;

inline constexpr uint32_t kResourceTypeSurface = 1;
inline constexpr uint32_t kResourceTypeTexture = 3;

// The largest edge of a texture either device makes.
inline constexpr uint32_t kMaxTextureSize = 8192;

struct LockedRect {
  int32_t pitch = 0;
  void* bits = nullptr;
};

struct SurfaceDesc {
  uint32_t format = kFormatUnknown;
  uint32_t type = kResourceTypeSurface;
  uint32_t usage = 0;
  uint32_t pool = kPoolManaged;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The formats textures can be made in.
bool IsTextureFormat(uint32_t format);
bool IsBlockCompressed(uint32_t format);
// Bytes of one 4 x 4 block (compressed formats) or one pixel.
uint32_t FormatUnitBytes(uint32_t format);
// Bytes of one row of a level (of blocks for compressed formats), and the
// number of such rows.
uint64_t LevelPitch(uint32_t format, uint32_t width);
uint32_t LevelRows(uint32_t format, uint32_t height);
// The edge of level `level` of a texture whose level 0 has edge `size`.
inline uint32_t LevelEdge(uint32_t size, uint32_t level) {
  const uint32_t edge = level >= 32 ? 0 : size >> level;
  return edge == 0 ? 1 : edge;
}
// The number of levels down to 1 x 1.
uint32_t FullChainLength(uint32_t width, uint32_t height);

class ITexture;

// Told by a device just before one of its textures is destroyed, while the
// texture can still be drawn: a batch that holds it sends it first.
class TextureWatcher {
 public:
  virtual void OnTextureGoing(const ITexture* texture) = 0;

 protected:
  ~TextureWatcher() = default;
};

class ITexture {
 public:
  // Destroying a texture unbinds it from every stage of its device.
  virtual ~ITexture() = default;

  virtual uint32_t GetLevelCount() const = 0;
  // kInvalidCall for a level the texture lacks.
  virtual HRESULT GetLevelDesc(uint32_t level, SurfaceDesc& desc) const = 0;
  // Hands out the bytes of a level, all of it (rect null) or the rectangle
  // given (block-aligned for compressed formats): bits points at the
  // rectangle's first byte, rows pitch bytes apart. kInvalidCall for a
  // missing level, a level already locked, or a rectangle outside it.
  virtual HRESULT LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) = 0;
  // Makes what was written since the lock visible to drawing.
  virtual HRESULT UnlockRect(uint32_t level) = 0;
};

}  // namespace platform::gfx
