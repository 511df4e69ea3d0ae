// Colours from scripts. One integer is 0xRRGGBB and is always opaque; three
// numbers r, g, b run from 0 to 1 and each becomes a byte by scaling by 255
// and truncating; an alpha from 0 to 1 is clamped (a value too small to see
// counts as 0) and becomes the colour's top byte the same way. Values out of
// range, infinities and NaN never reach a byte unclamped.
#pragma once
#include <cmath>
#include <cstdint>

namespace VL3D {

// 0xRRGGBB with alpha 0xFF.
inline uint32_t OpaqueRgb(uint32_t bits) {
  return (bits & 0x00FFFFFFu) | 0xFF000000u;
}

// A channel from 0 to 1 as a byte.
inline uint32_t ChannelByte(double value) {
  if (!(value > 0.0)) return 0;  // also NaN
  if (value >= 1.0) return 255;
  return static_cast<uint32_t>(value * 255.0);
}

inline uint32_t RgbFromChannels(double r, double g, double b) {
  return (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
}

// An alpha argument as a byte: below 0.00001 (and NaN) 0, above 1 is 1.
inline uint32_t AlphaByte(double alpha) {
  if (!(alpha >= 0.00001)) return 0;
  if (alpha > 1.0) alpha = 1.0;
  return static_cast<uint32_t>(alpha * 255.0);
}

inline uint32_t WithAlphaByte(uint32_t color, uint32_t alphaByte) {
  return (color & 0x00FFFFFFu) | (alphaByte << 24);
}

}  // namespace VL3D
