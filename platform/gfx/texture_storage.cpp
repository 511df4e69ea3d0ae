/*
 * Computes format sizes in pixels or 4 x 4 blocks, and TextureStorage uses them to size a chain of
 * levels, hold their bytes and track one lock per level. Allocate builds the levels. Lock hands
 * out a pointer into a level's bytes and records the rectangle, and Unlock returns that record so
 * the device can copy the part written. Drop and Restore let an unlocked level's bytes go and
 * bring them back.
 */
#include "platform/gfx/texture_storage.h"

#include <algorithm>
#include <new>

namespace platform::gfx {

namespace {

// Level bytes of every texture are kept in memory; a texture beyond this is
// refused rather than allocated.
constexpr uint64_t kMaxTextureBytes = uint64_t{512} << 20;

}  // namespace

bool IsTextureFormat(uint32_t format) {
  return format == kFormatA8R8G8B8 || format == kFormatX8R8G8B8 || IsBlockCompressed(format);
}

bool IsBlockCompressed(uint32_t format) {
  return format == kFormatDXT1 || format == kFormatDXT3 || format == kFormatDXT5;
}

uint32_t FormatUnitBytes(uint32_t format) {
  switch (format) {
    case kFormatDXT1:
      return 8;
    case kFormatDXT3:
    case kFormatDXT5:
      return 16;
    default:
      // A8R8G8B8, X8R8G8B8 and any other format count as 4 bytes.
      return 4;
  }
}

uint64_t LevelPitch(uint32_t format, uint32_t width) {
  // DXT1 at width 10 gives 3 blocks of 8 bytes, which is 24 bytes. A8R8G8B8 at width 10 gives 40
  // bytes.
  const uint64_t units = IsBlockCompressed(format) ? (uint64_t{width} + 3) / 4 : width;
  return units * FormatUnitBytes(format);
}

uint32_t LevelRows(uint32_t format, uint32_t height) {
  // DXT5 at height 6 gives 2 rows of blocks.
  return IsBlockCompressed(format) ? static_cast<uint32_t>((uint64_t{height} + 3) / 4) : height;
}

// Counts the halvings of the larger edge down to 1: for 300 x 100 the edges are 300, 150, 75, 37,
// 18, 9, 4, 2 and 1, which is 9 levels.
uint32_t FullChainLength(uint32_t width, uint32_t height) {
  uint32_t edge = std::max(width, height);
  uint32_t count = 1;
  while (edge > 1) {
    edge >>= 1;
    ++count;
  }
  return count;
}

HRESULT TextureStorage::Allocate(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 uint32_t format, uint32_t pool, uint32_t maxEdge, bool holdBytes) {
  if (!IsTextureFormat(format) || usage != 0 || (pool != kPoolManaged && pool != kPoolDefault) ||
      width == 0 || height == 0 || width > maxEdge || height > maxEdge) {
    return kInvalidCall;
  }
  const uint32_t chain = FullChainLength(width, height);
  // A level count of 0, or one longer than the chain, gives the full chain.
  if (levels == 0 || levels > chain) levels = chain;
  uint64_t total = 0;
  std::vector<Level> made(levels);
  for (uint32_t i = 0; i < levels; ++i) {
    Level& level = made[i];
    level.width = LevelEdge(width, i);
    level.height = LevelEdge(height, i);
    level.pitch = static_cast<uint32_t>(LevelPitch(format, level.width));
    const uint64_t bytes = uint64_t{level.pitch} * LevelRows(format, level.height);
    total += bytes;
    // The limit is checked as each level is added, so an oversized texture fails before its later
    // levels are allocated. An 8192 x 8192 A8R8G8B8 chain comes to about 341 MiB and passes.
    if (total > kMaxTextureBytes) return E_OUTOFMEMORY;
    if (holdBytes) level.bytes.assign(bytes, 0);
  }
  // Members change only after every level is built, so a failed Allocate leaves the storage as it
  // was.
  format_ = format;
  pool_ = pool;
  levels_ = std::move(made);
  locks_.assign(levels, std::nullopt);
  return S_OK;
}

HRESULT TextureStorage::Describe(uint32_t level, SurfaceDesc& desc) const {
  if (level >= levels_.size()) return kInvalidCall;
  desc = SurfaceDesc{format_, kResourceTypeSurface, 0, pool_, levels_[level].width, levels_[level].height};
  return S_OK;
}

unsigned char* TextureStorage::Restore(uint32_t level) {
  if (level >= levels_.size()) return nullptr;
  Level& bytes = levels_[level];
  // A level that still holds bytes gets its current contents back, not zeros.
  if (bytes.bytes.empty()) {
    try {
      bytes.bytes.assign(uint64_t{bytes.pitch} * LevelRows(format_, bytes.height), 0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return bytes.bytes.data();
}

void TextureStorage::Drop(uint32_t level) {
  // Bytes of a locked level are kept, since a lock's pointer points into them. The swap frees the
  // capacity, which clear would keep.
  if (level < levels_.size() && !locks_[level]) std::vector<unsigned char>().swap(levels_[level].bytes);
}

uint64_t TextureStorage::HeldBytes() const {
  uint64_t held = 0;
  for (const Level& level : levels_) held += level.bytes.size();
  return held;
}

HRESULT TextureStorage::Lock(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) {
  locked = LockedRect{};
  if (level >= levels_.size() || locks_[level] || !Holds(level)) return kInvalidCall;
  Level& bytes = levels_[level];
  Rect area{0, 0, static_cast<int32_t>(bytes.width), static_cast<int32_t>(bytes.height)};
  if (rect) {
    // Right and bottom are exclusive, and the rectangle must be non-empty and inside the level.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        int64_t{rect->right} > bytes.width || int64_t{rect->bottom} > bytes.height) {
      return kInvalidCall;
    }
    area = *rect;
  }
  uint64_t offset = 0;
  if (IsBlockCompressed(format_)) {
    if (area.left % 4 != 0 || area.top % 4 != 0) return kInvalidCall;
    // For DXT1 at width 64 the pitch is 128, so a rectangle at left 8 and top 4 starts at 1 * 128
    // + 2 * 8 = 144.
    offset = uint64_t(area.top / 4) * bytes.pitch + uint64_t(area.left / 4) * FormatUnitBytes(format_);
    // Writes land in whole blocks: widen the rectangle to them (within the level).
    area.right = std::min<int32_t>((area.right + 3) & ~3, static_cast<int32_t>(bytes.width));
    area.bottom = std::min<int32_t>((area.bottom + 3) & ~3, static_cast<int32_t>(bytes.height));
  } else {
    offset = uint64_t(area.top) * bytes.pitch + uint64_t(area.left) * 4;
  }
  // The read-only flag travels with the record, so whoever unlocks can tell nothing was written.
  locks_[level] = Released{level, area, (flags & kLockReadOnly) != 0};
  locked.pitch = static_cast<int32_t>(bytes.pitch);
  locked.bits = bytes.bytes.data() + offset;
  return S_OK;
}

std::optional<TextureStorage::Released> TextureStorage::Unlock(uint32_t level) {
  if (level >= levels_.size() || !locks_[level]) return std::nullopt;
  std::optional<Released> released = locks_[level];
  locks_[level].reset();
  return released;
}

}  // namespace platform::gfx
