#include "platform/gfx/glyph_outline.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform::gfx {

void OutlineGlyph(const text::GlyphBitmap& glyph, int32_t width, text::GlyphBitmap& outline) {
  const int32_t w = std::abs(width);
  outline.width = glyph.width + 2 * w;
  outline.height = glyph.height + 2 * w;
  outline.left = glyph.left - w;
  outline.top = glyph.top + w;
  outline.coverage.assign(static_cast<size_t>(outline.width) * static_cast<size_t>(outline.height), 0);
  if (glyph.width <= 0 || glyph.height <= 0) return;
  const int32_t offsets[8][2] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w, -w}, {w, -w}, {-w, w}, {w, w}};
  // What stays of the background after each copy: the product of (1 - a).
  std::vector<float> remaining(outline.coverage.size(), 1.0f);
  for (const auto& offset : offsets) {
    // A glyph pixel (x, y) lands on outline pixel (x + w + dx, y + w + dy).
    const int32_t shiftX = w + offset[0], shiftY = w + offset[1];
    for (int32_t y = 0; y < glyph.height; ++y) {
      const uint8_t* in = glyph.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(glyph.width);
      float* out = remaining.data() + static_cast<size_t>(y + shiftY) * static_cast<size_t>(outline.width) +
                   static_cast<size_t>(shiftX);
      for (int32_t x = 0; x < glyph.width; ++x) {
        if (in[x] != 0) out[x] *= 1.0f - static_cast<float>(in[x]) / 255.0f;
      }
    }
  }
  for (size_t i = 0; i < remaining.size(); ++i) {
    outline.coverage[i] = static_cast<uint8_t>(std::lround((1.0f - remaining[i]) * 255.0f));
  }
}

}  // namespace platform::gfx
