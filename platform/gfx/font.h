// The font object with the semantics of Direct3D's font: made from a logical
// font description, it reports text metrics, preloads glyphs and draws text
// into a rectangle through a sprite, with the format flags below. Glyphs come
// from the font's atlas; text is shaped once per string (shaped_run_cache.h),
// so a frame of unchanged text shapes nothing.
#pragma once
#include <memory>
#include <string>

#include "platform/gfx/device.h"
#include "platform/gfx/glyph_atlas.h"
#include "platform/gfx/sprite.h"
#include "platform/text/font_face.h"
#include "platform/text/shaped_run_cache.h"
#include "platform/text/text_shaper.h"

namespace platform::gfx {

// Text format flags.
inline constexpr uint32_t kDtTop = 0x0;
inline constexpr uint32_t kDtLeft = 0x0;
inline constexpr uint32_t kDtCenter = 0x1;
inline constexpr uint32_t kDtRight = 0x2;
inline constexpr uint32_t kDtVCenter = 0x4;
inline constexpr uint32_t kDtBottom = 0x8;
inline constexpr uint32_t kDtSingleLine = 0x20;
inline constexpr uint32_t kDtNoClip = 0x100;
inline constexpr uint32_t kDtCalcRect = 0x400;
inline constexpr uint32_t kDtRtlReading = 0x20000;

struct FontDesc {
  int32_t height = 0;
  uint32_t width = 0;  // the face's own proportions are kept
  uint32_t weight = 400;
  uint32_t mipLevels = 1;
  bool italic = false;
  uint8_t charSet = 1;
  uint8_t outputPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::u16string faceName;
};

class Font {
 public:
  // E_FAIL when no face can be opened for the description.
  static HRESULT Create(IDevice& device, const FontDesc& desc, std::unique_ptr<Font>& font);
  ~Font();

  const FontDesc& Desc() const { return desc_; }
  HRESULT GetTextMetrics(text::TextMetrics& metrics) const;
  // Puts the glyphs of the text into the atlas (count -1: up to the terminator).
  HRESULT PreloadText(const char16_t* text, int32_t count);
  // Draws text into rect with the format flags and returns the height of
  // the text, 0 when nothing could be drawn. sprite null: the font draws
  // through a sprite of its own. kDtCalcRect only measures: rect is set to
  // the text's extent. Text outside rect is cut unless kDtNoClip.
  int32_t DrawText(Sprite* sprite, const char16_t* text, int32_t count, Rect* rect, uint32_t format,
                   Color color);
  // Draws what DrawText would draw eight times in color, with rect moved by
  // width left, right, up, down and along the diagonals: the outline under
  // text drawn afterwards. Each glyph's eight copies are one outline glyph
  // drawn once (glyph_outline.h); a glyph that rect cuts, a colour that is
  // not opaque or an outline wider than kWidestOutlineGlyph is drawn in its
  // eight copies.
  void DrawTextOutline(Sprite* sprite, const char16_t* text, int32_t count, const Rect& rect, uint32_t format,
                       Color color, int32_t width);
  static constexpr int32_t kWidestOutlineGlyph = 16;
  HRESULT OnLostDevice();
  HRESULT OnResetDevice();

  text::ITextShaper* Shaper() { return shaper_.get(); }
  const text::ShapedRunCache& Runs() const { return *runs_; }
  const GlyphAtlas& Atlas() const { return *atlas_; }

 private:
  Font(IDevice& device, const FontDesc& desc) : device_(device), desc_(desc) {}
  void DrawGlyphs(Sprite& sprite, const text::ShapedRun& run, const Rect& rect, uint32_t format, Color color);
  void DrawOutlineGlyphs(Sprite& sprite, const text::ShapedRun& run, const Rect& rect, uint32_t format,
                         Color color, int32_t width);
  // Calls place(glyph id, atlas glyph, placed rectangle) for every glyph
  // with ink of the run laid out in rect.
  template <class Place>
  void LayOut(const text::ShapedRun& run, const Rect& rect, uint32_t format, Place place);
  Sprite* SpriteFor(Sprite* sprite);

  IDevice& device_;
  FontDesc desc_;
  std::unique_ptr<text::FontFace> face_;
  std::unique_ptr<text::HarfBuzzShaper> shaper_;
  std::unique_ptr<text::ShapedRunCache> runs_;
  std::unique_ptr<GlyphAtlas> atlas_;
  std::unique_ptr<Sprite> ownSprite_;
};

}  // namespace platform::gfx
