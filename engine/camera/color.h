// ARGB colours from texts and alpha factors.
#pragma once
#include <cstdint>

namespace VL3D {

// The alpha byte times factor; a factor >= 0.999 or below 0 changes nothing.
uint32_t ColorScaleAlpha(uint32_t color, float factor);
// The alpha byte = alpha (clamped to [0, 1]) x 255, truncated.
uint32_t ColorSetAlpha(uint32_t color, float alpha);
// Alpha from its text (a number clamped to [0, 1]; 1 without a text) and
// RGB from "RRGGBB" or "#RRGGBB". No RGB text: white. An RGB text of the
// wrong length: opaque black. A character that is no hexadecimal digit
// counts as 0.
uint32_t ParseColor(const char* alphaText, const char* rgbText);

}  // namespace VL3D
