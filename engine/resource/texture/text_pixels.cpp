/*
 * Draws one line of GBK text into a 32-bit pixel buffer. The text is shaped with a per-thread font
 * face, each glyph is rasterised, and a solid pixel is written wherever coverage reaches the
 * threshold. For an outline, the run is first drawn eight times in the outline colour, at offsets
 * around the centre. The text colour is drawn last, over the outline. Finally every non-zero pixel
 * gets full alpha.
 */
#include "engine/resource/texture/text_pixels.h"

#include <algorithm>
#include <memory>

#include "engine/core/texts.h"
#include "platform/text/codepage.h"
#include "platform/text/font_face.h"
#include "platform/text/text_shaper.h"

namespace VL3D {
namespace {

constexpr uint32_t kLargestEdge = 4096;
// Coverage at or above this counts as ink: text is drawn without smoothing.
constexpr uint8_t kInkThreshold = 128;

// One face per thread: a face is used by one thread at a time, and opening
// one costs a font look-up.
platform::text::FontFace* TextFace(int32_t height) {
  thread_local std::unique_ptr<platform::text::FontFace> face;
  thread_local int32_t faceHeight = 0;
  // A different height reopens the face; the same height on the same thread reuses it.
  if (!face || faceHeight != height) {
    platform::text::LogicalFont font;
    font.faceUtf8 = platform::text::GbkToUtf8(Texts::kDefaultFontName);
    font.height = height;
    font.weight = 400;
    face = platform::text::FontFace::Open(font);
    faceHeight = height;
  }
  return face.get();
}

struct Canvas {
  std::vector<uint32_t>& pixels;
  int32_t width;
  int32_t height;
};

struct GlyphRun {
  platform::text::FontFace& face;
  const platform::text::ShapedText& shaped;
};

// One pass: the glyphs as a single line centred in the canvas's rectangle
// moved by (dx, dy), clipped to that rectangle.
void DrawRun(const GlyphRun& run, const Canvas& canvas, int32_t dx, int32_t dy, uint32_t pixel) {
  const platform::text::TextMetrics& metrics = run.face.Metrics();
  // The clip is the canvas rectangle shifted by (dx, dy) and intersected with the canvas. For dx =
  // 2 on a 100-wide canvas, the columns are 2 to 99.
  const int32_t clipLeft = std::max(dx, 0), clipTop = std::max(dy, 0);
  const int32_t clipRight = std::min(dx + canvas.width, canvas.width);
  const int32_t clipBottom = std::min(dy + canvas.height, canvas.height);
  // The run is centred across by its shaped width and down by the face's line height. A run wider
  // than the canvas starts left of 0 and is clipped.
  int32_t penX = dx + (canvas.width - run.shaped.width) / 2;
  const int32_t baseline = dy + (canvas.height - metrics.height) / 2 + metrics.ascent;
  platform::text::GlyphBitmap bitmap;
  for (const platform::text::ShapedGlyph& glyph : run.shaped.glyphs) {
    if (run.face.RasterizeGlyph(glyph.glyph, bitmap)) {
      const int32_t left = penX + glyph.xOffset + bitmap.left;
      // The bitmap top and the glyph's y offset count upward from the baseline, so both are
      // subtracted.
      const int32_t top = baseline - glyph.yOffset - bitmap.top;
      for (int32_t y = 0; y < bitmap.height; ++y) {
        const int32_t cy = top + y;
        if (cy < clipTop || cy >= clipBottom) continue;
        for (int32_t x = 0; x < bitmap.width; ++x) {
          const int32_t cx = left + x;
          if (cx < clipLeft || cx >= clipRight) continue;
          if (bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x] < kInkThreshold) continue;
          canvas.pixels[static_cast<size_t>(cy) * canvas.width + cx] = pixel;
        }
      }
    }
    penX += glyph.advance;
  }
}

}  // namespace

uint32_t RgbPixel(uint32_t bgrColour) {
  // Red sits in the low byte of the input and moves to the high byte, so 0x0000FF becomes
  // 0xFF0000.
  const uint32_t red = bgrColour & 0xFF, green = (bgrColour >> 8) & 0xFF, blue = (bgrColour >> 16) & 0xFF;
  return red << 16 | green << 8 | blue;
}

HRESULT DrawTextPixels(std::string_view gbkText, uint32_t width, uint32_t height, const TextLook& look,
                       std::vector<uint32_t>& pixels) {
  // The limit keeps the buffer at most 4096 x 4096 pixels.
  if (width == 0 || height == 0 || width > kLargestEdge || height > kLargestEdge) return E_INVALIDARG;
  pixels.assign(static_cast<size_t>(width) * height, 0);
  platform::text::FontFace* face = TextFace(look.fontHeight);
  if (face == nullptr) return E_FAIL;
  platform::text::HarfBuzzShaper shaper(*face);
  platform::text::ShapedText shaped;
  if (!shaper.Shape(platform::text::GbkToUtf16(gbkText), false, shaped)) return E_FAIL;

  const GlyphRun run{*face, shaped};
  const Canvas canvas{pixels, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  if (look.outline) {
    const int32_t w = look.outlineWidth;
    // Four sides and four corners, each at distance w.
    const int32_t offsets[8][2] = {{0, -w}, {0, w}, {-w, 0}, {w, 0}, {-w, -w}, {w, -w}, {-w, w}, {w, w}};
    for (const auto& offset : offsets)
      DrawRun(run, canvas, offset[0], offset[1], RgbPixel(look.outlineColour));
  }
  DrawRun(run, canvas, 0, 0, RgbPixel(look.textColour));
  // What was drawn becomes opaque; the rest stays fully transparent.
  for (uint32_t& pixel : pixels) {
    // Only non-zero pixels become opaque, so a pixel drawn with colour 0 stays transparent.
    if (pixel != 0) pixel |= 0xFF000000u;
  }
  return S_OK;
}

}  // namespace VL3D
