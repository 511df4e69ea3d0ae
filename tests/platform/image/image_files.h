// Image files made by the tests themselves: PNG and JPEG through the
// encoders of their libraries, DDS by a small writer of its own.
#pragma once
#include <png.h>

#include <cstdint>
#include <vector>

namespace test_images {

// pixels are 0xAARRGGBB, rows from the top. format is a libpng simplified
// format (PNG_FORMAT_RGBA, PNG_FORMAT_RGB, PNG_FORMAT_GRAY, ...).
std::vector<unsigned char> EncodePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                     uint32_t format);
std::vector<unsigned char> EncodeJpeg(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                      int quality, bool progressive = false);

struct DdsPixelFormat {
  uint32_t flags = 0;
  uint32_t fourCc = 0;
  uint32_t bitCount = 0;
  uint32_t masks[4] = {};
};
inline constexpr uint32_t kDdsFourCc = 0x4;
inline constexpr uint32_t kDdsRgb = 0x40;
inline constexpr uint32_t kDdsAlphaPixels = 0x1;
inline constexpr uint32_t kDdsAlpha = 0x2;
inline constexpr uint32_t kDdsLuminance = 0x20000;

// A DDS header (128 bytes) followed by the level bytes as given.
std::vector<unsigned char> MakeDds(uint32_t width, uint32_t height, uint32_t mipMapCount,
                                   const DdsPixelFormat& format, const std::vector<unsigned char>& levels,
                                   uint32_t caps2 = 0);

// A TGA header (no id) with the colour map bytes and pixel bytes as given.
std::vector<unsigned char> MakeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth,
                                   uint8_t descriptor, const std::vector<unsigned char>& body,
                                   uint16_t mapFirst = 0, uint16_t mapLength = 0, uint8_t mapEntryBits = 0);

// A BMP file: the file header, an info header of headerSize bytes (12, 40
// or longer; masks, when given, go after a 40-byte header or inside a longer
// one), the palette bytes, then the rows as given.
std::vector<unsigned char> MakeBmp(uint32_t headerSize, int32_t width, int32_t height, uint16_t bits,
                                   uint32_t compression, const std::vector<uint32_t>& masks,
                                   const std::vector<unsigned char>& palette,
                                   const std::vector<unsigned char>& rows);

}  // namespace test_images
