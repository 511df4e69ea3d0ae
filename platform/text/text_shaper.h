// Shaping of UTF-16 text into positioned glyphs, the part of Uniscribe and
// of the sprite font's layout the engine needs. The HarfBuzz shaper works on
// a FontFace; tests may put any ITextShaper in its place.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

struct hb_buffer_t;

namespace platform::text {

class FontFace;

// Whole pixels, as GDI lays text out. cluster is the index of the first
// UTF-16 unit of the glyph's cluster.
struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;
  int32_t advance = 0;
  int32_t xOffset = 0;
  int32_t yOffset = 0;  // upwards
};

// Glyphs in visual order, left to right.
struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
  int32_t width = 0;
  uint32_t length = 0;  // UTF-16 units shaped
  bool rightToLeft = false;
};

class ITextShaper {
 public:
  virtual ~ITextShaper() = default;
  // False when the text cannot be shaped (the result is then empty).
  // rightToLeft is the reading order; letters keep their script's direction
  // (one direction for the whole text: mixed runs are not reordered).
  virtual bool Shape(std::u16string_view text, bool rightToLeft, ShapedText& shaped) = 0;
};

class HarfBuzzShaper final : public ITextShaper {
 public:
  // face must outlive the shaper.
  explicit HarfBuzzShaper(FontFace& face);
  ~HarfBuzzShaper() override;
  HarfBuzzShaper(const HarfBuzzShaper&) = delete;
  HarfBuzzShaper& operator=(const HarfBuzzShaper&) = delete;

  bool Shape(std::u16string_view text, bool rightToLeft, ShapedText& shaped) override;

 private:
  FontFace& face_;
  hb_buffer_t* buffer_;  // reused between calls
};

}  // namespace platform::text
