/*
 * Works on 32-bit ARGB values with alpha in the top byte. Alpha factors and texts are clamped to
 * [0, 1] and scaled to 0 to 255 by truncation.
 */
#include "engine/camera/color.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace VL3D {

uint32_t ColorScaleAlpha(uint32_t color, float factor) {
  if (factor >= 0.999f || factor < 0.0f) return color;
  // Truncates: alpha 0xFF with factor 0.5 gives 127 (0x7F).
  const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(color >> 24) * factor);
  return (color & 0x00FFFFFFu) | (alpha << 24);
}

uint32_t ColorSetAlpha(uint32_t color, float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  // std::clamp passes NaN through unchanged, and this comparison is false only for NaN.
  if (!(alpha >= 0.0f)) alpha = 0.0f;  // NaN
  return (color & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha * 255.0f) << 24);
}

namespace {

uint32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return uint32_t(c - '0');
  if (c >= 'a' && c <= 'f') return uint32_t(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return uint32_t(c - 'A' + 10);
  return 0;
}

}  // namespace

uint32_t ParseColor(const char* alphaText, const char* rgbText) {
  float alpha = 1.0f;
  if (alphaText != nullptr) {
    alpha = static_cast<float>(std::atof(alphaText));
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (!(alpha >= 0.0f)) alpha = 0.0f;
  }
  // An alpha text of "0.5" gives 127 << 24.
  const uint32_t a = static_cast<uint32_t>(alpha * 255.0f) << 24;
  if (rgbText == nullptr) return a | 0xFFFFFFu;
  // Reads at most 8 characters, which is enough to tell 6 or 7 from anything longer.
  const size_t length = strnlen(rgbText, 8);
  const bool hash = rgbText[0] == '#';
  // "#12345" has length 6 with a hash and is refused. The result is opaque black whatever the
  // alpha text says.
  if (length < 6 || length > 7 || (hash && length != 7)) return 0xFF000000u;
  const char* digits = hash ? rgbText + 1 : rgbText;
  uint32_t rgb = 0;
  for (int i = 0; i < 6; ++i) rgb = rgb << 4 | HexDigit(digits[i]);
  return a | rgb;
}

}  // namespace VL3D
