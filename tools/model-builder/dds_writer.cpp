/*
 * Builds a DDS texture in memory for a TextureFile. A ByteWriter lays down the magic tag, the
 * 124-byte header and the pixel format, then one 32-bit word per pixel. If the description names a
 * pattern, PaintPattern supplies pixels at kPatternEdge square. Otherwise a 64 x 64 image is
 * filled with one colour, or with a checker of 8-pixel squares. The pattern branch and the plain
 * branch exclude each other, because the plain loop runs only when painted is empty.
 */
#include "tools/model-builder/dds_writer.h"

#include "tools/model-builder/byte_writer.h"
#include "tools/model-builder/texture_patterns.h"

namespace VL3D::ModelBuilder {
namespace {

constexpr uint32_t kEdge = 64;
constexpr uint32_t kSquare = 8;
// Header flags: caps, height, width, pitch, pixel format.
constexpr uint32_t kHeaderFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000;
constexpr uint32_t kPixelRgbWithAlpha = 0x40 | 0x1;
constexpr uint32_t kCapsTexture = 0x1000;

}  // namespace

std::vector<uint8_t> WriteDdsTexture(const TextureFile& texture) {
  const std::vector<uint32_t> painted =
      texture.pattern.empty() ? std::vector<uint32_t>{}
                              : PaintPattern(texture.pattern, texture.colour, texture.secondColour);
  // The header must state the size of whichever pixel data follows, so the edge comes from the
  // same test that picks the branch below.
  const uint32_t edge = painted.empty() ? kEdge : kPatternEdge;
  ByteWriter w;
  w.Tag("DDS ");
  w.U32(124);
  w.U32(kHeaderFlags);
  w.U32(edge);      // height
  w.U32(edge);      // width
  // Bytes per row at 4 bytes a pixel: an edge of 64 gives 256.
  w.U32(edge * 4);  // pitch
  w.U32(0);         // depth
  w.U32(0);         // mip levels
  // Eleven reserved header words, written as zero, bring the header to its pixel-format block.
  for (int i = 0; i < 11; ++i) w.U32(0);
  w.U32(32);  // pixel format size
  w.U32(kPixelRgbWithAlpha);
  w.U32(0);   // no four-character code
  w.U32(32);  // bits a pixel
  // Red, green, blue and alpha masks, in that order, for pixels held as 0xAARRGGBB words; U32
  // writes each word low byte first.
  for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) w.U32(mask);
  w.U32(kCapsTexture);
  for (int i = 0; i < 4; ++i) w.U32(0);  // caps 2 to 4, reserved
  for (uint32_t pixel : painted) w.U32(pixel);
  // Checker parity comes from adding the square coordinates: x = 9, y = 2 gives 1 + 0 = 1, which
  // is odd, so that pixel takes secondColour. Without checker, every pixel is colour.
  for (uint32_t y = 0; painted.empty() && y < kEdge; ++y) {
    for (uint32_t x = 0; x < kEdge; ++x) {
      const bool second = texture.checker && ((x / kSquare + y / kSquare) & 1);
      w.U32(second ? texture.secondColour : texture.colour);
    }
  }
  return std::move(w.Bytes());
}

}  // namespace VL3D::ModelBuilder
