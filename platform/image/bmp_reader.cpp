/*
 * Decodes uncompressed and bit-field BMP files into one 32-bit level. ParseHeader reads and checks
 * the headers, fills in default masks and the palette size, and leaves a Header that both entry
 * points use. ReadBmpInfo also applies the texture size cap. ReadBmp relies on that check and
 * parses again to get the Header. It then reads the palette, checks that every padded row fits in
 * the data, and writes each pixel as B, G, R, A bytes, flipping bottom-up files so that row 0 is
 * the top.
 */
#include "platform/image/bmp_reader.h"

#include <bit>

namespace platform::image {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;

uint32_t ReadU16(const unsigned char* p) {
  // Little-endian, as every BMP field is.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8;
}

uint32_t ReadU32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct Header {
  uint32_t pixelOffset = 0;
  uint32_t headerSize = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool topDown = false;
  uint32_t bits = 0;
  uint32_t compression = kCompressionNone;
  uint32_t paletteEntries = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
};

bool ParseHeader(const unsigned char* data, size_t size, Header& h) {
  // The 14-byte file header plus the 4-byte header size must be present before that size can be
  // read.
  if (!LooksLikeBmp(data, size) || size < kFileHeaderSize + 4) return false;
  h.pixelOffset = ReadU32(data + 10);
  h.headerSize = ReadU32(data + 14);
  const unsigned char* info = data + kFileHeaderSize;
  if (h.headerSize == kCoreHeaderSize) {
    if (size < kFileHeaderSize + kCoreHeaderSize) return false;
    // The 12-byte core header has unsigned 16-bit sizes and no top-down form.
    h.width = ReadU16(info + 4);
    h.height = ReadU16(info + 6);
    h.bits = ReadU16(info + 10);
  } else {
    // Reads up to the palette-count field at info + 32 are bounded by this check that the whole
    // declared header is present.
    if (h.headerSize < kInfoHeaderSize || size - kFileHeaderSize < h.headerSize) return false;
    const auto width = static_cast<int32_t>(ReadU32(info + 4));
    const auto height = static_cast<int32_t>(ReadU32(info + 8));
    // A negative height marks a top-down file. INT32_MIN is refused because negating it would
    // overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    h.width = static_cast<uint32_t>(width);
    h.topDown = height < 0;
    h.height = static_cast<uint32_t>(height < 0 ? -height : height);
    h.bits = ReadU16(info + 14);
    h.compression = ReadU32(info + 16);
    h.paletteEntries = ReadU32(info + 32);
    // Masks follow a 40-byte header, or lie inside a longer one.
    if (h.compression == kCompressionBitFields) {
      const size_t at = kFileHeaderSize + kInfoHeaderSize;
      // Three masks (red, green, blue) are read at offset 54. A fourth, alpha, mask is read only
      // when the header is at least 56 bytes long.
      const size_t count = h.headerSize >= kInfoHeaderSize + 16 ? 4 : 3;
      if (size < at + 4 * count) return false;
      for (size_t i = 0; i < count; ++i) h.masks[i] = ReadU32(data + at + 4 * i);
    }
  }
  const bool palette = h.bits == 1 || h.bits == 4 || h.bits == 8;
  const bool direct = h.bits == 16 || h.bits == 24 || h.bits == 32;
  if (h.width == 0 || h.height == 0 || !(palette || direct)) return false;
  // Run-length and other compressions are refused. Bit fields are accepted only with 16 or 32
  // bits.
  if (h.compression != kCompressionNone &&
      !(h.compression == kCompressionBitFields && (h.bits == 16 || h.bits == 32))) {
    return false;
  }
  // Without bit fields, 16 bits means 5-5-5, and 24 and 32 bits mean 8-8-8 with no alpha.
  if (h.compression == kCompressionNone && h.bits == 16) {
    h.masks[0] = 0x7C00;
    h.masks[1] = 0x03E0;
    h.masks[2] = 0x001F;
  } else if (h.compression == kCompressionNone && direct) {
    h.masks[0] = 0xFF0000;
    h.masks[1] = 0xFF00;
    h.masks[2] = 0xFF;
  }
  // A palette count of 0 or one too large for the bit depth means the full palette: 2, 16 or 256
  // entries.
  if (palette && (h.paletteEntries == 0 || h.paletteEntries > (1u << h.bits)))
    h.paletteEntries = 1u << h.bits;
  // A direct-colour file whose bit fields give no red, green or blue mask is refused.
  return palette || (h.masks[0] | h.masks[1] | h.masks[2]) != 0;
}

uint32_t Channel(uint32_t pixel, uint32_t mask, uint32_t fallback) {
  if (mask == 0) return fallback;
  const int shift = std::countr_zero(mask);
  const uint64_t max = uint64_t{mask} >> shift;
  // The masked value is scaled to 0..255 with rounding. For mask 0x7C00 the shift is 10 and the
  // maximum is 31, so 31 gives 255 and 16 gives (4080 + 15) / 31 = 132.
  return static_cast<uint32_t>(((uint64_t{pixel & mask} >> shift) * 255 + max / 2) / max);
}

}  // namespace

bool LooksLikeBmp(const unsigned char* data, size_t size) {
  return data != nullptr && size >= kFileHeaderSize && data[0] == 'B' && data[1] == 'M';
}

HRESULT ReadBmpInfo(const unsigned char* data, size_t size, ImageInfo& info) {
  Header h;
  if (!ParseHeader(data, size, h) || h.width > gfx::kMaxTextureSize || h.height > gfx::kMaxTextureSize) {
    return kInvalidData;
  }
  info = ImageInfo{};
  info.width = h.width;
  info.height = h.height;
  // Only a file whose header names an alpha mask keeps alpha. All others are read as opaque.
  info.format = h.masks[3] != 0 ? gfx::kFormatA8R8G8B8 : gfx::kFormatX8R8G8B8;
  info.imageFileFormat = kFileBmp;
  return S_OK;
}

HRESULT ReadBmp(const unsigned char* data, size_t size, DecodedImage& image) {
  ImageInfo info;
  HRESULT hr = ReadBmpInfo(data, size, info);
  if (Failed(hr)) return hr;
  Header h;
  // The result is not checked again: ReadBmpInfo has just accepted the same data.
  ParseHeader(data, size, h);

  std::vector<uint32_t> palette;
  if (h.bits <= 8) {
    // Core palettes hold B, G, R triples. Later ones hold B, G, R and a byte that is ignored here,
    // since alpha is forced to FF.
    const size_t entryBytes = h.headerSize == kCoreHeaderSize ? 3 : 4;
    const size_t at = kFileHeaderSize + h.headerSize;
    if (size - at < h.paletteEntries * entryBytes) return kInvalidData;
    for (uint32_t i = 0; i < h.paletteEntries; ++i) {
      const unsigned char* e = data + at + i * entryBytes;
      palette.push_back(0xFF000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0]);
    }
  }
  // Rows are padded to 4 bytes. Width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes, and width
  // 10 at 1 bit gives 4.
  const uint64_t rowBytes = (uint64_t{h.width} * h.bits + 31) / 32 * 4;
  // Dividing instead of multiplying rowBytes by height keeps the check from overflowing.
  if (h.pixelOffset > size || (size - h.pixelOffset) / rowBytes < h.height) return kInvalidData;

  ImageLevel level = MakePixelLevel(h.width, h.height);
  const bool alpha = h.masks[3] != 0;
  for (uint32_t y = 0; y < h.height; ++y) {
    const unsigned char* row = data + h.pixelOffset + size_t(rowBytes) * y;
    const uint32_t target = h.topDown ? y : h.height - 1 - y;
    unsigned char* out = &level.bytes[size_t{target} * level.pitch];
    for (uint32_t x = 0; x < h.width; ++x) {
      uint32_t colour = 0;
      if (h.bits <= 8) {
        const size_t bit = size_t{x} * h.bits;
        // The leftmost pixel sits in the high bits of a byte. At 4 bits, x = 3 is bit 12: byte 1,
        // shifted by 8 - 4 - 4 = 0, so it is the low nibble.
        const uint32_t index = (row[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
        // An index past the palette becomes opaque black.
        colour = index < palette.size() ? palette[index] : 0xFF000000u;
      } else {
        const unsigned char* p = row + size_t{x} * (h.bits / 8);
        const uint32_t value = h.bits == 16   ? ReadU16(p)
                               : h.bits == 24 ? (ReadU16(p) | uint32_t{p[2]} << 16)
                                              : ReadU32(p);
        colour = (alpha ? Channel(value, h.masks[3], 0xFF) : 0xFF) << 24 |
                 Channel(value, h.masks[0], 0) << 16 | Channel(value, h.masks[1], 0) << 8 |
                 Channel(value, h.masks[2], 0);
      }
      out[x * 4 + 0] = static_cast<unsigned char>(colour);
      out[x * 4 + 1] = static_cast<unsigned char>(colour >> 8);
      out[x * 4 + 2] = static_cast<unsigned char>(colour >> 16);
      out[x * 4 + 3] = static_cast<unsigned char>(colour >> 24);
    }
  }
  image.info = info;
  image.format = info.format;
  image.levels.clear();
  image.levels.push_back(std::move(level));
  return S_OK;
}

}  // namespace platform::image
