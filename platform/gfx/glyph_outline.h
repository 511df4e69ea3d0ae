// The outline of a glyph as one bitmap: what drawing the glyph's coverage
// eight times in one colour, moved by the outline width left, right, up,
// down and along the four diagonals, leaves. Copies of one colour blend in
// any order to the same result, so the eight copies make one coverage,
// 1 - (1 - a1)(1 - a2)...(1 - a8), drawn once.
#pragma once
#include <cstdint>

#include "platform/text/font_face.h"

namespace platform::gfx {

// The outline bitmap of glyph for width (taken as its magnitude), larger by
// the width on every side; its left and top are moved by the width too.
void OutlineGlyph(const text::GlyphBitmap& glyph, int32_t width, text::GlyphBitmap& outline);

}  // namespace platform::gfx
