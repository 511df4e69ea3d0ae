#include "platform/gfx/font.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace platform::gfx {
namespace {

// Heights come from scripts and layouts; beyond this a glyph would not fit
// any atlas page and only cost memory.
constexpr int32_t kMaxHeight = 2048;

int32_t UnitCount(const char16_t* text) {
  int32_t count = 0;
  while (text[count] != 0 && count < INT32_MAX) ++count;
  return count;
}

// Where a block of extent `size` starts in [low, high) for the alignment.
int32_t Align(int32_t low, int32_t high, int32_t size, bool centre, bool end) {
  if (centre) return low + (high - low - size) / 2;
  if (end) return high - size;
  return low;
}

bool Intersect(const Rect& a, const Rect& b, Rect& out) {
  out = Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
  return out.left < out.right && out.top < out.bottom;
}

}  // namespace

HRESULT Font::Create(IDevice& device, const FontDesc& desc, std::unique_ptr<Font>& font) {
  font.reset();
  if (desc.height > kMaxHeight || desc.height < -kMaxHeight) return E_INVALIDARG;
  std::unique_ptr<Font> made(new Font(device, desc));
  text::LogicalFont logical;
  logical.faceUtf8 = text::Utf16ToUtf8(desc.faceName);
  logical.height = desc.height;
  logical.weight = desc.weight;
  logical.italic = desc.italic;
  made->face_ = text::FontFace::Open(logical);
  if (made->face_ == nullptr) return E_FAIL;
  made->shaper_ = std::make_unique<text::HarfBuzzShaper>(*made->face_);
  made->runs_ = std::make_unique<text::ShapedRunCache>(*made->shaper_);
  made->atlas_ = std::make_unique<GlyphAtlas>(device, *made->face_);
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
  if (count < 0) count = UnitCount(text);
  const text::ShapedRun& run =
      runs_->Get(std::u16string_view(text, static_cast<size_t>(count)), false, false);
  for (const text::ShapedText& line : run.lines) {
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
  const int32_t height = static_cast<int32_t>(run.lines.size()) * lineHeight;
  if ((format & kDtCalcRect) != 0) {
    const int32_t left = Align(rect->left, rect->right, run.width, format & kDtCenter, format & kDtRight);
    const int32_t top = Align(rect->top, rect->bottom, height, format & kDtVCenter, format & kDtBottom);
    *rect = Rect{left, top, left + run.width, top + height};
    return height;
  }
  if (sprite != nullptr) {
    DrawGlyphs(*sprite, run, *rect, format, color);
    return height;
  }
  if (ownSprite_ == nullptr) ownSprite_ = std::make_unique<Sprite>(device_);
  if (Failed(ownSprite_->Begin(kSpriteAlphaBlend))) return 0;
  DrawGlyphs(*ownSprite_, run, *rect, format, color);
  ownSprite_->End();
  return height;
}

void Font::DrawGlyphs(Sprite& sprite, const text::ShapedRun& run, const Rect& rect, uint32_t format,
                      Color color) {
  const text::TextMetrics& metrics = face_->Metrics();
  const int32_t height = static_cast<int32_t>(run.lines.size()) * metrics.height;
  const bool clip = (format & kDtNoClip) == 0;
  int32_t lineTop = Align(rect.top, rect.bottom, height, format & kDtVCenter, format & kDtBottom);
  for (const text::ShapedText& line : run.lines) {
    const int32_t baseline = lineTop + metrics.ascent;
    int32_t pen = Align(rect.left, rect.right, line.width, format & kDtCenter, format & kDtRight);
    for (const text::ShapedGlyph& shaped : line.glyphs) {
      const AtlasGlyph* glyph = atlas_->Find(shaped.glyph);
      if (glyph != nullptr && glyph->page != nullptr) {
        const int32_t x = pen + shaped.xOffset + glyph->left;
        const int32_t y = baseline - shaped.yOffset - glyph->top;
        const Rect placed{x, y, x + glyph->source.right - glyph->source.left,
                          y + glyph->source.bottom - glyph->source.top};
        Rect shown = placed;
        if (!clip || Intersect(placed, rect, shown)) {
          const Rect source{glyph->source.left + shown.left - placed.left,
                            glyph->source.top + shown.top - placed.top,
                            glyph->source.right + shown.right - placed.right,
                            glyph->source.bottom + shown.bottom - placed.bottom};
          const Vector3 position{static_cast<float>(shown.left), static_cast<float>(shown.top), 0.0f};
          sprite.Draw(glyph->page, &source, nullptr, &position, color);
        }
      }
      pen += shaped.advance;
    }
    lineTop += metrics.height;
  }
}

HRESULT Font::OnLostDevice() {
  if (ownSprite_ != nullptr) ownSprite_->OnLostDevice();
  return S_OK;
}

HRESULT Font::OnResetDevice() {
  if (ownSprite_ != nullptr) ownSprite_->OnResetDevice();
  return S_OK;
}

}  // namespace platform::gfx
