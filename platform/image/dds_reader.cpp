/*
 * Reads DDS textures that are either DXT1, DXT3 or DXT5 block-compressed, or uncompressed masked
 * RGB, luminance or alpha formats. ParseHeader pulls the fields out of the fixed header.
 * CheckHeader picks a texture format through TextureFormatOf and refuses cube maps, volume
 * textures and bad sizes. ReadDdsInfo reports size, format and level count. ReadDds walks the mip
 * levels stored one after another, checks each against the data that remains, copies compressed
 * blocks as they are and converts masked pixels to 32-bit B, G, R, A.
 */
#include "platform/image/dds_reader.h"

#include <bit>

namespace platform::image {

namespace {

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr uint32_t kHeaderRecordSize = 124;
constexpr uint32_t kPixelFormatSize = 32;

constexpr uint32_t kPixelAlphaPixels = 0x1;
constexpr uint32_t kPixelAlpha = 0x2;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelLuminance = 0x20000;

constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

constexpr uint32_t FourCc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

uint32_t ReadU32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct PixelFormat {
  uint32_t flags = 0;
  uint32_t fourCc = 0;
  uint32_t bitCount = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
};

struct Header {
  uint32_t height = 0;
  uint32_t width = 0;
  uint32_t mipMapCount = 0;
  uint32_t caps2 = 0;
  PixelFormat pixels;
};

bool ParseHeader(const unsigned char* data, size_t size, Header& header) {
  // Both record-size fields must hold their fixed values before any other field is trusted.
  if (!LooksLikeDds(data, size) || ReadU32(data + 4) != kHeaderRecordSize ||
      ReadU32(data + 76) != kPixelFormatSize) {
    return false;
  }
  header.height = ReadU32(data + 12);
  header.width = ReadU32(data + 16);
  header.mipMapCount = ReadU32(data + 28);
  header.pixels.flags = ReadU32(data + 80);
  header.pixels.fourCc = ReadU32(data + 84);
  header.pixels.bitCount = ReadU32(data + 88);
  // The masks are stored as red, green, blue, alpha, in the same order as masks[].
  for (int i = 0; i < 4; ++i) header.pixels.masks[i] = ReadU32(data + 92 + 4 * i);
  header.caps2 = ReadU32(data + 112);
  return true;
}

// The texture format the levels are kept in; unknown when we do not read it.
uint32_t TextureFormatOf(const PixelFormat& pixels) {
  if (pixels.flags & kPixelFourCc) {
    switch (pixels.fourCc) {
      case FourCc('D', 'X', 'T', '1'):
        return gfx::kFormatDXT1;
      // DXT2 and DXT4 files are kept in the same formats as DXT3 and DXT5.
      case FourCc('D', 'X', 'T', '2'):
      case FourCc('D', 'X', 'T', '3'):
        return gfx::kFormatDXT3;
      case FourCc('D', 'X', 'T', '4'):
      case FourCc('D', 'X', 'T', '5'):
        return gfx::kFormatDXT5;
      default:
        // Any other FourCC, including an extended-header one, gives unknown, and the file is
        // refused.
        return gfx::kFormatUnknown;
    }
  }
  const bool bitsKnown =
      pixels.bitCount == 8 || pixels.bitCount == 16 || pixels.bitCount == 24 || pixels.bitCount == 32;
  const bool kindKnown = (pixels.flags & (kPixelRgb | kPixelLuminance | kPixelAlpha)) != 0;
  const bool anyMask = (pixels.masks[0] | pixels.masks[1] | pixels.masks[2] | pixels.masks[3]) != 0;
  if (!bitsKnown || !kindKnown || !anyMask) return gfx::kFormatUnknown;
  // Alpha is kept only when a flag names it and its mask is non-zero.
  return (pixels.flags & (kPixelAlphaPixels | kPixelAlpha)) && pixels.masks[3] != 0 ? gfx::kFormatA8R8G8B8
                                                                                    : gfx::kFormatX8R8G8B8;
}

HRESULT CheckHeader(const Header& header, uint32_t& format) {
  format = TextureFormatOf(header.pixels);
  if (format == gfx::kFormatUnknown || (header.caps2 & (kCaps2CubeMap | kCaps2Volume)) || header.width == 0 ||
      header.height == 0 || header.width > gfx::kMaxTextureSize || header.height > gfx::kMaxTextureSize) {
    return kInvalidData;
  }
  return S_OK;
}

uint32_t LevelCount(const Header& header) {
  const uint32_t chain = gfx::FullChainLength(header.width, header.height);
  // A count of 0 or 1 means the base level only. A larger count is cut to the full chain, so a
  // count of 20 on a texture whose chain is 9 levels gives 9.
  if (header.mipMapCount <= 1) return 1;
  return header.mipMapCount < chain ? header.mipMapCount : chain;
}

// One channel of a masked pixel, scaled to 8 bits; fallback when the mask is empty.
uint32_t Channel(uint32_t pixel, uint32_t mask, uint32_t fallback) {
  if (mask == 0) return fallback;
  const int shift = std::countr_zero(mask);
  const uint64_t max = uint64_t{mask} >> shift;
  const uint64_t value = uint64_t{pixel & mask} >> shift;
  // The masked value is scaled to 0..255 with rounding. For a 5-bit mask, 31 gives 255.
  return static_cast<uint32_t>((value * 255 + max / 2) / max);
}

// Converts one packed level of masked pixels into 32-bit pixels.
ImageLevel ConvertMasked(const unsigned char* source, uint32_t width, uint32_t height,
                         const PixelFormat& pixels, bool alpha) {
  ImageLevel level = MakePixelLevel(width, height);
  const uint32_t bytesPerPixel = pixels.bitCount / 8;
  const bool luminance = (pixels.flags & kPixelLuminance) != 0;
  // With neither RGB nor luminance set, only the alpha flag can have admitted the format, so
  // colour stays black.
  const bool alphaOnly = !(pixels.flags & (kPixelRgb | kPixelLuminance));
  const uint32_t* m = pixels.masks;
  for (size_t i = 0; i < size_t{width} * height; ++i) {
    uint32_t value = 0;
    // Pixels are little-endian and bytesPerPixel wide. The caller has checked that width * height
    // of them fit in the source.
    for (uint32_t b = 0; b < bytesPerPixel; ++b) value |= uint32_t{source[i * bytesPerPixel + b]} << (8 * b);
    uint32_t r = 0, g = 0, bl = 0;
    if (luminance) {
      // Luminance takes the first mask and copies it into all three colour channels.
      r = g = bl = Channel(value, m[0], 0);
    } else if (!alphaOnly) {
      r = Channel(value, m[0], 0);
      g = Channel(value, m[1], 0);
      bl = Channel(value, m[2], 0);
    }
    const uint32_t a = alpha ? Channel(value, m[3], 0xFF) : 0xFF;
    unsigned char* out = &level.bytes[i * 4];
    // Written as B, G, R, A bytes, the same order BMP pixels use.
    out[0] = static_cast<unsigned char>(bl);
    out[1] = static_cast<unsigned char>(g);
    out[2] = static_cast<unsigned char>(r);
    out[3] = static_cast<unsigned char>(a);
  }
  return level;
}

}  // namespace

bool LooksLikeDds(const unsigned char* data, size_t size) {
  return data != nullptr && size >= kDdsHeaderSize && ReadU32(data) == kMagic;
}

HRESULT ReadDdsInfo(const unsigned char* data, size_t size, ImageInfo& info) {
  Header header;
  uint32_t format = 0;
  if (!ParseHeader(data, size, header)) return kInvalidData;
  HRESULT hr = CheckHeader(header, format);
  if (Failed(hr)) return hr;
  info = ImageInfo{};
  info.width = header.width;
  info.height = header.height;
  info.mipLevels = LevelCount(header);
  info.format = format;
  info.imageFileFormat = kFileDds;
  return S_OK;
}

HRESULT ReadDds(const unsigned char* data, size_t size, DecodedImage& image) {
  ImageInfo info;
  HRESULT hr = ReadDdsInfo(data, size, info);
  if (Failed(hr)) return hr;
  Header header;
  // Its result is already known to be true from ReadDdsInfo.
  ParseHeader(data, size, header);
  std::vector<ImageLevel> levels;
  // Offset never exceeds size, because each level adds only bytes that were checked to fit. That
  // keeps size - offset from wrapping.
  uint64_t offset = kDdsHeaderSize;
  const bool compressed = gfx::IsBlockCompressed(info.format);
  for (uint32_t i = 0; i < info.mipLevels; ++i) {
    const uint32_t width = gfx::LevelEdge(header.width, i);
    const uint32_t height = gfx::LevelEdge(header.height, i);
    const uint64_t packedPitch =
        compressed ? gfx::LevelPitch(info.format, width) : uint64_t{width} * (header.pixels.bitCount / 8);
    const uint64_t bytes = packedPitch * (compressed ? gfx::LevelRows(info.format, height) : height);
    // A level that runs past the data fails the whole read, and image is left untouched.
    if (bytes > size - offset) return kInvalidData;
    if (compressed) {
      ImageLevel level;
      level.width = width;
      level.height = height;
      level.pitch = static_cast<uint32_t>(packedPitch);
      level.bytes.assign(data + offset, data + offset + bytes);
      levels.push_back(std::move(level));
    } else {
      levels.push_back(
          ConvertMasked(data + offset, width, height, header.pixels, info.format == gfx::kFormatA8R8G8B8));
    }
    offset += bytes;
  }
  image.info = info;
  image.format = info.format;
  image.levels = std::move(levels);
  return S_OK;
}

}  // namespace platform::image
