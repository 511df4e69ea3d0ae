/*
 * Decodes one level of DXT1, DXT3 or DXT5 blocks into 32-bit ARGB pixels. It walks the 4x4 blocks
 * row by row, decodes each block's colour half, and for DXT3 and DXT5 replaces the alpha from the
 * block's first eight bytes. It then writes the 16 results in place, dropping any that fall past
 * the image edge.
 */
#include "platform/gfx/dxt_decode.h"

#include "platform/gfx/texture.h"

namespace platform::gfx {

namespace {

uint32_t Expand565(uint16_t c) {
  const uint32_t r = (c >> 11) & 31;
  const uint32_t g = (c >> 5) & 63;
  const uint32_t b = c & 31;
  // Each field is widened by repeating its top bits: a 5-bit 31 becomes (31<<3)|(31>>2) = 255, and
  // 0 stays 0.
  return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t sum) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF;
    const uint32_t cb = (b >> shift) & 0xFF;
    // This is a weighted mean of the low three bytes only; alpha is left 0 for the caller to set.
    out |= ((ca * wa + cb * wb) / sum) << shift;
  }
  return out;
}

uint16_t Read16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The 16 colours (alpha 0xFF, or 0 for DXT1's transparent index) of a colour block.
void DecodeColours(const unsigned char* block, bool dxt1, uint32_t out[16]) {
  const uint16_t c0 = Read16(block);
  const uint16_t c1 = Read16(block + 2);
  uint32_t palette[4];
  palette[0] = Expand565(c0) | 0xFF000000u;
  palette[1] = Expand565(c1) | 0xFF000000u;
  // DXT3 and DXT5 always use four opaque colours. DXT1 does so only when c0 > c1; otherwise the
  // third colour is the midpoint and the fourth is transparent black.
  if (!dxt1 || c0 > c1) {
    palette[2] = Mix(palette[0], palette[1], 2, 1, 3) | 0xFF000000u;
    palette[3] = Mix(palette[0], palette[1], 1, 2, 3) | 0xFF000000u;
  } else {
    palette[2] = Mix(palette[0], palette[1], 1, 1, 2) | 0xFF000000u;
    palette[3] = 0;
  }
  // One byte per row holds four 2-bit indices, lowest bits first, so pixel 5 reads bits 2-3 of
  // byte 5.
  for (int i = 0; i < 16; ++i) out[i] = palette[(block[4 + i / 4] >> ((i % 4) * 2)) & 3];
}

void ApplyExplicitAlpha(const unsigned char* block, uint32_t colours[16]) {
  for (int i = 0; i < 16; ++i) {
    const uint32_t nibble = (block[i / 2] >> ((i % 2) * 4)) & 15;
    // Multiplying a 4-bit alpha by 17 maps 15 to 255.
    colours[i] = (colours[i] & 0x00FFFFFFu) | (nibble * 17) << 24;
  }
}

void ApplyInterpolatedAlpha(const unsigned char* block, uint32_t colours[16]) {
  const uint32_t a0 = block[0];
  const uint32_t a1 = block[1];
  uint32_t alpha[8] = {a0, a1};
  if (a0 > a1) {
    for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    // When a0 <= a1, only four values between them are made, and the last two codes mean 0 and
    // 255.
    for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    alpha[6] = 0;
    alpha[7] = 255;
  }
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= uint64_t{block[2 + i]} << (8 * i);
  for (int i = 0; i < 16; ++i) {
    colours[i] = (colours[i] & 0x00FFFFFFu) | alpha[(bits >> (3 * i)) & 7] << 24;
  }
}

}  // namespace

std::vector<uint32_t> DecodeBlockLevel(uint32_t format, uint32_t width, uint32_t height,
                                       const unsigned char* blocks, uint32_t pitch) {
  std::vector<uint32_t> pixels(size_t{width} * height);
  const uint32_t unit = FormatUnitBytes(format);
  const uint32_t columns = (width + 3) / 4;
  const uint32_t rows = (height + 3) / 4;
  for (uint32_t by = 0; by < rows; ++by) {
    for (uint32_t bx = 0; bx < columns; ++bx) {
      const unsigned char* block = blocks + size_t{by} * pitch + size_t{bx} * unit;
      uint32_t colours[16];
      if (format == kFormatDXT1) {
        DecodeColours(block, true, colours);
      } else {
        // DXT3 and DXT5 blocks keep alpha in the first 8 bytes and colour in the last 8.
        DecodeColours(block + 8, false, colours);
        if (format == kFormatDXT3) {
          ApplyExplicitAlpha(block, colours);
        } else {
          ApplyInterpolatedAlpha(block, colours);
        }
      }
      for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t x = bx * 4 + i % 4;
        const uint32_t y = by * 4 + i / 4;
        // Edge blocks overhang the image: width 6 gives 2 block columns, and x = 6 and 7 are
        // dropped.
        if (x < width && y < height) pixels[size_t{y} * width + x] = colours[i];
      }
    }
  }
  return pixels;
}

}  // namespace platform::gfx
