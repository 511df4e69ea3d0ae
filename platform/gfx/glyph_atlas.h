// The glyphs of one font face in textures: each glyph is rasterised on first
// use and copied into a page (white, with the coverage as alpha), where it
// stays while the atlas lives. Pages are managed textures, so a lost device
// keeps them.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/shelf_packer.h"
#include "platform/text/font_face.h"

namespace platform::gfx {

struct AtlasGlyph {
  ITexture* page = nullptr;  // null for a glyph with no ink (a space)
  Rect source;
  // Offset of the bitmap from the pen on the baseline (top upwards).
  int32_t left = 0;
  int32_t top = 0;
};

class GlyphAtlas {
 public:
  // device and face must outlive the atlas.
  GlyphAtlas(IDevice& device, text::FontFace& face);

  // Null when the glyph can be neither rasterised nor placed.
  const AtlasGlyph* Find(uint32_t glyph);
  // The glyph's outline of the width (glyph_outline.h), kept on the same
  // pages; null as for Find.
  const AtlasGlyph* FindOutline(uint32_t glyph, int32_t width);
  size_t PageCount() const { return pages_.size(); }
  uint32_t PageSize() const { return pageSize_; }

 private:
  bool Upload(const text::GlyphBitmap& bitmap, AtlasGlyph& glyph);
  bool AddPage();

  IDevice& device_;
  text::FontFace& face_;
  uint32_t pageSize_;
  std::vector<std::unique_ptr<ITexture>> pages_;
  std::unique_ptr<ShelfPacker> packer_;
  std::unordered_map<uint32_t, AtlasGlyph> glyphs_;
  std::unordered_map<uint32_t, bool> failed_;
  // Keyed by the width in the high half and the glyph in the low half.
  std::unordered_map<uint64_t, AtlasGlyph> outlines_;
  std::unordered_map<uint64_t, bool> failedOutlines_;
};

}  // namespace platform::gfx
