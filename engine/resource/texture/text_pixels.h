// A short text drawn into 32-bit pixels for a text texture: the text is laid
// out centred in one line, drawn eight times in the outline colour around
// its place and once in the text colour on top, without smoothing; every
// pixel drawn is opaque and every other pixel stays 0 (fully transparent).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace VL3D {

struct TextLook {
  // Colours in the 0x00BBGGRR order of the system's drawing calls.
  uint32_t textColour = 0xFFDD99;
  uint32_t outlineColour = 0x333333;
  bool outline = true;
  int32_t outlineWidth = 1;
  // Cell height of the face, in pixels.
  int32_t fontHeight = 18;
};

// A 0x00BBGGRR colour as a 0x00RRGGBB pixel.
uint32_t RgbPixel(uint32_t bgrColour);

// Draws gbkText into width x height pixels (0xAARRGGBB, rows from the top).
// E_INVALIDARG for a size of 0 or above 4096; E_FAIL when no font face can
// be opened.
HRESULT DrawTextPixels(std::string_view gbkText, uint32_t width, uint32_t height, const TextLook& look,
                       std::vector<uint32_t>& pixels);

}  // namespace VL3D
