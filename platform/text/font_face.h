// A scalable font face opened with the rules of a Windows logical font, for
// the sprite fonts and for text drawn into textures: the face is found by
// name (font_lookup.h), sized by height, and bold or italic are synthesised
// when the file has no such style. It rasterises glyphs to 8-bit coverage
// and hands HarfBuzz a font for shaping (text_shaper.h).
//
// Height: above 0 the cell height (ascent + descent), below 0 the character
// height (the em size), 0 the default of 12 pixels character height.
// Weight: 0 means 400; 600 and above is bold.
//
// A face is used by one thread at a time; faces on different threads are
// independent (opening and closing are serialised inside).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hb_font_t;

namespace platform::text {

struct LogicalFont {
  std::string faceUtf8;
  int32_t height = 0;
  uint32_t weight = 400;
  bool italic = false;
};

// In pixels, like a Windows TEXTMETRIC.
struct TextMetrics {
  int32_t height = 0;  // ascent + descent
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t internalLeading = 0;  // height - em size
  int32_t externalLeading = 0;
  int32_t aveCharWidth = 0;
  int32_t maxCharWidth = 0;
  uint32_t weight = 400;
  bool italic = false;
};

// One rasterised glyph: coverage rows from the top, pitch = width. left and
// top place the bitmap relative to the pen on the baseline (top upwards).
struct GlyphBitmap {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  std::vector<uint8_t> coverage;
};

class FontFace {
 public:
  // Null when no installed font can be opened.
  static std::unique_ptr<FontFace> Open(const LogicalFont& font);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const TextMetrics& Metrics() const { return metrics_; }
  // The em size in pixels the face was set to.
  int32_t PixelsPerEm() const { return pixelsPerEm_; }
  // 0 when the face has no glyph for the character.
  uint32_t GlyphIndex(char32_t character) const;
  // False when the glyph cannot be loaded; an empty glyph (a space) gives a
  // 0 x 0 bitmap and true.
  bool RasterizeGlyph(uint32_t glyph, GlyphBitmap& bitmap);
  // The shaping font (owned by the face). Advances do not include the
  // synthetic bold widening; the shaper adds BoldWidening().
  hb_font_t* ShapingFont() const { return shapingFont_; }
  // Extra advance of each glyph in 1/64 pixel when bold is synthesised.
  int32_t BoldWidening() const { return boldWidening_; }
  const std::string& FilePath() const { return path_; }

 private:
  struct Handle;
  FontFace() = default;
  bool Load(const LogicalFont& font);
  void ReadMetrics(const LogicalFont& font);

  std::unique_ptr<Handle> handle_;
  hb_font_t* shapingFont_ = nullptr;
  TextMetrics metrics_;
  int32_t pixelsPerEm_ = 0;
  int32_t boldWidening_ = 0;
  bool syntheticBold_ = false;
  bool syntheticItalic_ = false;
  std::string path_;
};

}  // namespace platform::text
