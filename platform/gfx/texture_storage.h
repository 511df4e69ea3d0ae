// The bytes behind a managed texture: every level in memory, and the lock
// bookkeeping both devices share. A device's texture keeps one and copies
// what an unlock released into its own storage (the GL texture object, or
// nothing for the recording device). A device whose driver holds the levels
// may let a level's bytes go and give them back (read from the driver)
// before the level is locked again.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/texture.h"

namespace platform::gfx {

class TextureStorage {
 public:
  struct Level {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0;
    std::vector<unsigned char> bytes;
  };

  // What an unlock released: the level and the rectangle written (pixels,
  // block-aligned for compressed formats, cut to the level).
  struct Released {
    uint32_t level = 0;
    Rect rect;
    bool readOnly = false;
  };

  // kInvalidCall for a format, usage, pool or size the devices do not make;
  // levels 0 is the whole chain. maxEdge is the device's largest edge.
  // Without holdBytes the levels start without bytes (see Restore).
  HRESULT Allocate(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                   uint32_t pool, uint32_t maxEdge, bool holdBytes = true);

  uint32_t Format() const { return format_; }
  uint32_t LevelCount() const { return static_cast<uint32_t>(levels_.size()); }
  const Level& LevelAt(uint32_t level) const { return levels_[level]; }
  HRESULT Describe(uint32_t level, SurfaceDesc& desc) const;
  // A level without bytes cannot be locked until it is restored.
  bool Holds(uint32_t level) const { return level < levels_.size() && !levels_[level].bytes.empty(); }
  // Gives a level its bytes back, zeros for the caller to fill; null when
  // they cannot be allocated.
  unsigned char* Restore(uint32_t level);
  // Lets an unlocked level's bytes go.
  void Drop(uint32_t level);
  // Bytes held over all levels.
  uint64_t HeldBytes() const;
  HRESULT Lock(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags);
  // The locked rectangle, or nothing when the level was not locked.
  std::optional<Released> Unlock(uint32_t level);

 private:
  uint32_t format_ = kFormatUnknown;
  uint32_t pool_ = kPoolManaged;
  std::vector<Level> levels_;
  // Per level: the locked rectangle while locked.
  std::vector<std::optional<Released>> locks_;
};

}  // namespace platform::gfx
