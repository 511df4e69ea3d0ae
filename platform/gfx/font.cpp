/*
 * Implements the font: Create opens a face for the description and builds the shaper, the
 * shaped-run cache and the glyph atlas that every later call uses. Drawing fetches the shaped run
 * from the cache and lays each line out in the rectangle by the alignment flags. It then looks
 * each glyph up in the atlas and hands the part that shows to a sprite. When the caller passes no
 * sprite, the font begins its own sprite, draws and ends it within the same call. Outlines reuse
 * the same layout and draw either one outline glyph or eight shifted copies per glyph.
 */
#include "platform/gfx/font.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace platform::gfx {
namespace {

// Heights come from scripts and layouts; beyond this a glyph would not fit
// any atlas page and only cost memory.
constexpr int32_t kMaxHeight = 2048;

// Stops at INT32_MAX so the count fits the int32_t that the callers take.
int32_t UnitCount(const char16_t* text) {
  int32_t count = 0;
  while (text[count] != 0 && count < INT32_MAX) ++count;
  return count;
}

// Where a block of extent `size` starts in [low, high) for the alignment.
int32_t Align(int32_t low, int32_t high, int32_t size, bool centre, bool end) {
  // Centre wins when both flags are set. With low 0, high 100 and size 30, centring starts at 35
  // and the end alignment at 70. A block wider than the range starts before low.
  if (centre) return low + (high - low - size) / 2;
  if (end) return high - size;
  return low;
}

bool Intersect(const Rect& a, const Rect& b, Rect& out) {
  out = Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
  // Rectangles that only touch, or do not meet at all, give false.
  return out.left < out.right && out.top < out.bottom;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

Rect Moved(const Rect& r, int32_t dx, int32_t dy) {
  return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The part of the glyph placed at `placed` that shows in rect (all of it
// without clipping); nothing when none does.
void DrawPlacedGlyph(Sprite& sprite, const AtlasGlyph& glyph, const Rect& placed, const Rect& rect, bool clip,
                     Color color) {
  Rect shown = placed;
  if (clip && !Intersect(placed, rect, shown)) return;
  // Each edge of the atlas source moves by as much as clipping moved that edge. A glyph placed at
  // left 10 but shown from 14 samples its source from 4 pixels further right.
  const Rect source{glyph.source.left + shown.left - placed.left, glyph.source.top + shown.top - placed.top,
                    glyph.source.right + shown.right - placed.right,
                    glyph.source.bottom + shown.bottom - placed.bottom};
  const Vector3 position{static_cast<float>(shown.left), static_cast<float>(shown.top), 0.0f};
  sprite.Draw(glyph.page, &source, nullptr, &position, color);
}

}  // namespace

HRESULT Font::Create(IDevice& device, const FontDesc& desc, std::unique_ptr<Font>& font) {
  // font is cleared first, so every failure returns with it null.
  font.reset();
  // Negative heights down to -kMaxHeight pass too, and they go to the face unchanged.
  if (desc.height > kMaxHeight || desc.height < -kMaxHeight) return E_INVALIDARG;
  // The constructor is private, so make_unique cannot call it.
  std::unique_ptr<Font> made(new Font(device, desc));
  text::LogicalFont logical;
  logical.faceUtf8 = text::Utf16ToUtf8(desc.faceName);
  logical.height = desc.height;
  logical.weight = desc.weight;
  logical.italic = desc.italic;
  made->face_ = text::FontFace::Open(logical);
  if (made->face_ == nullptr) return E_FAIL;
  // The shaper is built on the face, the run cache on the shaper and the atlas on the face. The
  // members are declared in the same order, so they are destroyed in reverse and the face outlives
  // the rest.
  made->shaper_ = std::make_unique<text::HarfBuzzShaper>(*made->face_);
  made->runs_ = std::make_unique<text::ShapedRunCache>(*made->shaper_);
  made->atlas_ = std::make_unique<GlyphAtlas>(device, *made->face_);
  // font is set only once every part has been made.
  font = std::move(made);
  return S_OK;
}

Font::~Font() = default;

HRESULT Font::GetTextMetrics(text::TextMetrics& metrics) const {
  metrics = face_->Metrics();
  return S_OK;
}

HRESULT Font::PreloadText(const char16_t* text, int32_t count) {
  if (text == nullptr) return E_INVALIDARG;
  // A negative count means up to the terminator.
  if (count < 0) count = UnitCount(text);
  const text::ShapedRun& run =
      runs_->Get(std::u16string_view(text, static_cast<size_t>(count)), false, false);
  for (const text::ShapedText& line : run.lines) {
    // Looking each glyph up is what loads it, so the result is dropped.
    for (const text::ShapedGlyph& glyph : line.glyphs) atlas_->Find(glyph.glyph);
  }
  return S_OK;
}

int32_t Font::DrawText(Sprite* sprite, const char16_t* text, int32_t count, Rect* rect, uint32_t format,
                       Color color) {
  if (text == nullptr || rect == nullptr) return 0;
  if (count < 0) count = UnitCount(text);
  if (count == 0) return 0;
  const text::ShapedRun& run = runs_->Get(std::u16string_view(text, static_cast<size_t>(count)),
                                          (format & kDtSingleLine) != 0, (format & kDtRtlReading) != 0);
  const int32_t lineHeight = face_->Metrics().height;
  // The returned height is the line count times the face's line height, whatever rect's size: 3
  // lines of 16 give 48.
  const int32_t height = static_cast<int32_t>(run.lines.size()) * lineHeight;
  if ((format & kDtCalcRect) != 0) {
    // Measuring still follows the alignment flags, so rect is moved to where the text would sit. A
    // 40-wide run centred in 0 to 100 gets left 30 and right 70.
    const int32_t left = Align(rect->left, rect->right, run.width, format & kDtCenter, format & kDtRight);
    const int32_t top = Align(rect->top, rect->bottom, height, format & kDtVCenter, format & kDtBottom);
    *rect = Rect{left, top, left + run.width, top + height};
    return height;
  }
  // A caller's sprite is used as it stands, while SpriteFor has already begun the font's own
  // sprite.
  Sprite* target = SpriteFor(sprite);
  if (target == nullptr) return 0;
  DrawGlyphs(*target, run, *rect, format, color);
  // Only the font's own sprite is ended here. A caller's sprite stays begun for the caller to end.
  if (target != sprite) target->End();
  return height;
}

void Font::DrawTextOutline(Sprite* sprite, const char16_t* text, int32_t count, const Rect& rect,
                           uint32_t format, Color color, int32_t width) {
  // Measuring has no outline to draw, so the call does nothing.
  if (text == nullptr || (format & kDtCalcRect) != 0) return;
  if (count < 0) count = UnitCount(text);
  if (count == 0) return;
  const text::ShapedRun& run = runs_->Get(std::u16string_view(text, static_cast<size_t>(count)),
                                          (format & kDtSingleLine) != 0, (format & kDtRtlReading) != 0);
  Sprite* target = SpriteFor(sprite);
  if (target == nullptr) return;
  DrawOutlineGlyphs(*target, run, rect, format, color, width);
  if (target != sprite) target->End();
}

Sprite* Font::SpriteFor(Sprite* sprite) {
  if (sprite != nullptr) return sprite;
  // The own sprite is made on first need and kept for later draws and for the lost and reset
  // calls.
  if (ownSprite_ == nullptr) ownSprite_ = std::make_unique<Sprite>(device_);
  // A failed Begin makes the draw give up, and DrawText then returns 0.
  if (Failed(ownSprite_->Begin(kSpriteAlphaBlend))) return nullptr;
  return ownSprite_.get();
}

template <class Place>
void Font::LayOut(const text::ShapedRun& run, const Rect& rect, uint32_t format, Place place) {
  const text::TextMetrics& metrics = face_->Metrics();
  const int32_t height = static_cast<int32_t>(run.lines.size()) * metrics.height;
  // The whole block of lines is aligned vertically once; each line is then aligned horizontally by
  // its own width.
  int32_t lineTop = Align(rect.top, rect.bottom, height, format & kDtVCenter, format & kDtBottom);
  for (const text::ShapedText& line : run.lines) {
    // The baseline sits one ascent below the line's top.
    const int32_t baseline = lineTop + metrics.ascent;
    int32_t pen = Align(rect.left, rect.right, line.width, format & kDtCenter, format & kDtRight);
    for (const text::ShapedGlyph& shaped : line.glyphs) {
      const AtlasGlyph* glyph = atlas_->Find(shaped.glyph);
      // A glyph the atlas cannot give, or one without a page, is not placed but still advances the
      // pen.
      if (glyph != nullptr && glyph->page != nullptr) {
        const int32_t x = pen + shaped.xOffset + glyph->left;
        // Rows grow downward, so the glyph's offset and its top, both measured upward from the
        // baseline, are subtracted.
        const int32_t y = baseline - shaped.yOffset - glyph->top;
        place(shaped.glyph, *glyph,
              Rect{x, y, x + glyph->source.right - glyph->source.left,
                   y + glyph->source.bottom - glyph->source.top});
      }
      pen += shaped.advance;
    }
    lineTop += metrics.height;
  }
}

void Font::DrawGlyphs(Sprite& sprite, const text::ShapedRun& run, const Rect& rect, uint32_t format,
                      Color color) {
  const bool clip = (format & kDtNoClip) == 0;
  LayOut(run, rect, format, [&](uint32_t, const AtlasGlyph& glyph, const Rect& placed) {
    DrawPlacedGlyph(sprite, glyph, placed, rect, clip, color);
  });
}

void Font::DrawOutlineGlyphs(Sprite& sprite, const text::ShapedRun& run, const Rect& rect, uint32_t format,
                             Color color, int32_t width) {
  const bool clip = (format & kDtNoClip) == 0;
  const int32_t w = width;
  // The eight shifts: left, right, up, down and the four diagonals, each by width.
  const int32_t offsets[8][2] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w, -w}, {w, -w}, {-w, w}, {w, w}};
  // Copies of a colour that is not opaque darken where they overlap, which
  // one outline glyph cannot show: fading outlines keep their copies.
  const bool outlineGlyphs =
      width >= -kWidestOutlineGlyph && width <= kWidestOutlineGlyph && (color >> 24) == 0xFF;
  LayOut(run, rect, format, [&](uint32_t id, const AtlasGlyph& glyph, const Rect& placed) {
    // Every copy of a glyph inside rect lies whole inside its moved rect.
    const AtlasGlyph* outline =
        outlineGlyphs && (!clip || Inside(placed, rect)) ? atlas_->FindOutline(id, width) : nullptr;
    if (outline != nullptr) {
      // An outline glyph without a page draws nothing, and no copies are drawn in its place.
      if (outline->page == nullptr) return;
      const int32_t reach = w < 0 ? -w : w;
      // The eight copies reach |width| beyond the glyph on each side, so the outline glyph starts
      // that far up and to the left. Widths -3 and 3 both give a reach of 3.
      const Vector3 position{static_cast<float>(placed.left - reach), static_cast<float>(placed.top - reach),
                             0.0f};
      sprite.Draw(outline->page, &outline->source, nullptr, &position, color);
      return;
    }
    // Each copy is clipped against rect moved by the same offset as the copy.
    for (const auto& offset : offsets) {
      DrawPlacedGlyph(sprite, glyph, Moved(placed, offset[0], offset[1]), Moved(rect, offset[0], offset[1]),
                      clip, color);
    }
  });
}

HRESULT Font::OnLostDevice() {
  // Only the font's own sprite needs telling; a caller's sprite is the caller's to handle.
  if (ownSprite_ != nullptr) ownSprite_->OnLostDevice();
  return S_OK;
}

HRESULT Font::OnResetDevice() {
  if (ownSprite_ != nullptr) ownSprite_->OnResetDevice();
  return S_OK;
}

}  // namespace platform::gfx
