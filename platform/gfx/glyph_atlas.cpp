/*
 * Caches rasterised glyphs and their outlines on managed A8R8G8B8 texture pages. Find and
 * FindOutline check the cache, then a failure map, so a glyph that failed once is never rasterised
 * again. Otherwise they rasterise through the face and pass the bitmap to Upload. Upload places it
 * with the shelf packer on the newest page and starts a new zero-filled page when it does not fit;
 * earlier pages are never packed again. The returned pointers point into unordered_map nodes,
 * which stay in place as the maps grow.
 */
#include "platform/gfx/glyph_atlas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/glyph_outline.h"

namespace platform::gfx {
namespace {

// A page holds a few hundred glyphs of the font's size, but never more than
// 16 MB: glyphs of huge fonts (sizes come from scripts) take pages of their
// own, and one larger than a page is not drawn.
constexpr uint32_t kLargestPage = 2048;

// Doubles from 256 until the page reaches 16 times the em size or 2048. Example: 20 pixels per em
// needs 320, so 256 becomes 512; 200 pixels per em needs 3200 and stops at 2048.
uint32_t PageSizeFor(int32_t pixelsPerEm) {
  uint32_t size = 256;
  while (size < kLargestPage && size < static_cast<uint32_t>(pixelsPerEm) * 16) size *= 2;
  return size;
}

}  // namespace

GlyphAtlas::GlyphAtlas(IDevice& device, text::FontFace& face)
    : device_(device), face_(face), pageSize_(PageSizeFor(face.PixelsPerEm())) {}

const AtlasGlyph* GlyphAtlas::Find(uint32_t glyph) {
  auto it = glyphs_.find(glyph);
  if (it != glyphs_.end()) return &it->second;
  if (failed_.count(glyph) != 0) return nullptr;
  text::GlyphBitmap bitmap;
  AtlasGlyph placed;
  if (!face_.RasterizeGlyph(glyph, bitmap) || !Upload(bitmap, placed)) {
    failed_[glyph] = true;
    return nullptr;
  }
  return &glyphs_.emplace(glyph, placed).first->second;
}

const AtlasGlyph* GlyphAtlas::FindOutline(uint32_t glyph, int32_t width) {
  // The magnitude of the width goes in the high half, so -2 and 2 share one entry, just as
  // OutlineGlyph uses only the magnitude. Example: width 2 and glyph 65 give 0x0000000200000041.
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(std::abs(width))) << 32) | glyph;
  auto it = outlines_.find(key);
  if (it != outlines_.end()) return &it->second;
  if (failedOutlines_.count(key) != 0) return nullptr;
  text::GlyphBitmap bitmap, outline;
  AtlasGlyph placed;
  if (!face_.RasterizeGlyph(glyph, bitmap)) {
    failedOutlines_[key] = true;
    return nullptr;
  }
  // A glyph without ink has no outline either.
  if (bitmap.width > 0 && bitmap.height > 0) OutlineGlyph(bitmap, width, outline);
  if (!Upload(outline, placed)) {
    failedOutlines_[key] = true;
    return nullptr;
  }
  return &outlines_.emplace(key, placed).first->second;
}

bool GlyphAtlas::AddPage() {
  std::unique_ptr<ITexture> page;
  // One level, usage 0, in the managed pool.
  if (Failed(device_.CreateTexture(pageSize_, pageSize_, 1, 0, kFormatA8R8G8B8, kPoolManaged, page))) {
    return false;
  }
  LockedRect locked;
  if (Failed(page->LockRect(0, locked, nullptr, 0))) return false;
  // Rows are cleared one at a time, stepping by the locked pitch, so every texel that no glyph
  // covers holds zero.
  for (uint32_t y = 0; y < pageSize_; ++y) {
    std::memset(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch, 0,
                pageSize_ * 4u);
  }
  page->UnlockRect(0);
  pages_.push_back(std::move(page));
  // A new packer replaces the old one, so only the newest page takes further glyphs.
  packer_ = std::make_unique<ShelfPacker>(pageSize_, pageSize_);
  return true;
}

bool GlyphAtlas::Upload(const text::GlyphBitmap& bitmap, AtlasGlyph& glyph) {
  glyph.left = bitmap.left;
  glyph.top = bitmap.top;
  // A bitmap without ink keeps its offsets and a null page and counts as success, so spaces are
  // cached like other glyphs.
  if (bitmap.width <= 0 || bitmap.height <= 0) return true;
  const uint32_t width = static_cast<uint32_t>(bitmap.width);
  const uint32_t height = static_cast<uint32_t>(bitmap.height);
  uint32_t x = 0, y = 0;
  // One retry on a new page. A glyph that still does not fit, because it is larger than a page,
  // fails.
  if (packer_ == nullptr || !packer_->Place(width, height, x, y)) {
    if (!AddPage() || !packer_->Place(width, height, x, y)) return false;
  }
  ITexture* page = pages_.back().get();
  const Rect area{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + width),
                  static_cast<int32_t>(y + height)};
  LockedRect locked;
  if (Failed(page->LockRect(0, locked, &area, 0))) return false;
  for (uint32_t row = 0; row < height; ++row) {
    uint8_t* out = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch;
    // Coverage rows are packed tightly, width bytes each.
    const uint8_t* in = bitmap.coverage.data() + static_cast<size_t>(row) * width;
    for (uint32_t column = 0; column < width; ++column) {
      // White, with the coverage as alpha: coverage 0x80 gives 0x80FFFFFF.
      const uint32_t texel = (uint32_t{in[column]} << 24) | 0x00FFFFFFu;
      std::memcpy(out + column * 4u, &texel, sizeof texel);
    }
  }
  page->UnlockRect(0);
  glyph.page = page;
  glyph.source = area;
  return true;
}

}  // namespace platform::gfx
