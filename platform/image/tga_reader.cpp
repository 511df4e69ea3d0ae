/*
 * Reads a TGA file in three stages. ParseHeader validates the fixed 18-byte header, and HasAlpha
 * chooses the output format. ReadTga then walks the ID field, the colour map and the pixel data,
 * turning each pixel into 0xAARRGGBB in file order through Colour or a map lookup. Finally it
 * places every pixel by the descriptor's row and column order into one level. The read offset at
 * is checked against size before each read.
 */
#include "platform/image/tga_reader.h"

namespace platform::image {

namespace {

constexpr size_t kHeaderSize = 18;

enum ImageType : uint8_t {
  kMapped = 1,
  kTrueColour = 2,
  kGrey = 3,
  // The type byte is a base type plus this flag: 10 is run-length true-colour.
  kRunLength = 8,  // added to the three above
};

struct Header {
  uint8_t idLength = 0;
  uint8_t mapType = 0;
  uint8_t type = 0;
  uint32_t mapFirst = 0;
  uint32_t mapLength = 0;
  uint32_t mapEntryBits = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
  uint8_t descriptor = 0;

  // ParseHeader refuses bits other than 0, 1 and 3, so this yields 1, 2 or 3.
  uint8_t BaseType() const { return type & 7; }
  bool RunLength() const { return (type & kRunLength) != 0; }
  uint32_t AlphaBits() const { return descriptor & 15; }
};

uint32_t ReadU16(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8;
}

bool ParseHeader(const unsigned char* data, size_t size, Header& h) {
  if (data == nullptr || size < kHeaderSize) return false;
  h.idLength = data[0];
  h.mapType = data[1];
  h.type = data[2];
  h.mapFirst = ReadU16(data + 3);
  h.mapLength = ReadU16(data + 5);
  h.mapEntryBits = data[7];
  h.width = ReadU16(data + 12);
  h.height = ReadU16(data + 14);
  h.depth = data[16];
  h.descriptor = data[17];
  // A stray type bit, a zero edge, a map type above 1 or either top descriptor bit refuses the
  // header. ParseHeader is all that LooksLikeTga checks.
  if (h.mapType > 1 || (h.type & ~uint8_t{kRunLength | 3}) != 0 || h.BaseType() == 0 || h.width == 0 ||
      h.height == 0 || (h.descriptor & 0xC0) != 0) {
    return false;
  }
  const bool mapBits =
      h.mapEntryBits == 15 || h.mapEntryBits == 16 || h.mapEntryBits == 24 || h.mapEntryBits == 32;
  switch (h.BaseType()) {
    case kMapped:
      return h.mapType == 1 && h.depth == 8 && mapBits && h.mapLength > 0;
    case kTrueColour:
      return h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32;
    case kGrey:
      return h.depth == 8 || h.depth == 16;
    default:
      return false;
  }
}

bool HasAlpha(const Header& h) {
  if (h.BaseType() == kGrey) return h.depth == 16;
  const uint32_t bits = h.BaseType() == kMapped ? h.mapEntryBits : h.depth;
  // Example: 32-bit pixels with descriptor 8 give alpha. With descriptor 0 they give X8R8G8B8, and
  // Colour forces alpha to 0xFF.
  return h.AlphaBits() > 0 && (bits == 32 || bits == 16);
}

// One stored pixel (or map entry) of `bits` bits as 0xAARRGGBB.
uint32_t Colour(const unsigned char* p, uint32_t bits, bool alpha, bool grey) {
  if (grey) {
    const uint32_t level = p[0];
    const uint32_t a = bits == 16 ? p[1] : 0xFF;
    // Multiplying by 0x010101 copies the level into red, green and blue: 0x80 becomes 0x808080.
    return a << 24 | level * 0x010101u;
  }
  switch (bits) {
    case 15:
    case 16: {
      const uint32_t v = ReadU16(p);
      const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      const uint32_t a = alpha && bits == 16 ? ((v & 0x8000) ? 0xFF : 0) : 0xFF;
      // Five-bit channels widen by repeating their top bits, so 31 becomes 255 and 16 becomes 132;
      // alpha is all or nothing from the top bit.
      return a << 24 | ((r << 3) | (r >> 2)) << 16 | ((g << 3) | (g >> 2)) << 8 | ((b << 3) | (b >> 2));
    }
    case 24:
      return 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    default:
      return (alpha ? uint32_t{p[3]} << 24 : 0xFF000000u) | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
}

}  // namespace

bool LooksLikeTga(const unsigned char* data, size_t size) {
  Header header;
  return ParseHeader(data, size, header);
}

HRESULT ReadTgaInfo(const unsigned char* data, size_t size, ImageInfo& info) {
  Header h;
  if (!ParseHeader(data, size, h) || h.width > gfx::kMaxTextureSize || h.height > gfx::kMaxTextureSize) {
    return kInvalidData;
  }
  info = ImageInfo{};
  info.width = h.width;
  info.height = h.height;
  info.format = HasAlpha(h) ? gfx::kFormatA8R8G8B8 : gfx::kFormatX8R8G8B8;
  info.imageFileFormat = kFileTga;
  return S_OK;
}

HRESULT ReadTga(const unsigned char* data, size_t size, DecodedImage& image) {
  ImageInfo info;
  HRESULT hr = ReadTgaInfo(data, size, info);
  if (Failed(hr)) return hr;
  Header h;
  // ReadTgaInfo has already accepted this header, so the result is not checked again.
  ParseHeader(data, size, h);
  const bool alpha = info.format == gfx::kFormatA8R8G8B8;
  const bool grey = h.BaseType() == kGrey;
  size_t at = kHeaderSize + h.idLength;

  // The colour map, as 32-bit colours; indexes below its first entry or past
  // its end are refused when met.
  std::vector<uint32_t> map;
  if (h.mapType == 1) {
    const size_t entryBytes = (h.mapEntryBits + 7) / 8;
    if (at > size || size - at < size_t{h.mapLength} * entryBytes) return kInvalidData;
    // A map in a true-colour or grey file is skipped without being decoded.
    if (h.BaseType() == kMapped) {
      for (uint32_t i = 0; i < h.mapLength; ++i) {
        map.push_back(Colour(data + at + i * entryBytes, h.mapEntryBits, alpha, false));
      }
    }
    at += size_t{h.mapLength} * entryBytes;
  }
  // idLength alone can put at past the end, so this keeps size - at below from wrapping.
  if (at > size) return kInvalidData;

  const size_t pixelBytes = (h.depth + 7) / 8;
  const size_t count = size_t{h.width} * h.height;
  // The most pixels the bytes left can hold (a run packet repeats one pixel
  // up to 128 times): a short file is refused before anything is allocated.
  const size_t left = size - at;
  // Each packet holds at least one header byte and one pixel and covers at most 128 pixels.
  // Example: 40 bytes of 24-bit data allow 1280 run-length pixels or 13 raw, so a 64 x 64 image is
  // refused.
  const size_t most = h.RunLength() ? left / (1 + pixelBytes) * 128 : left / pixelBytes;
  if (count > most) return kInvalidData;
  std::vector<uint32_t> pixels(count);
  auto decode = [&](const unsigned char* p, uint32_t& out) {
    if (h.BaseType() != kMapped) {
      out = Colour(p, h.depth, alpha, grey);
      return true;
    }
    const uint32_t index = p[0];
    // index < mapFirst is tested first so the subtraction cannot wrap. With mapFirst 16 and 16
    // entries, index 16 reads map[0], while 5 and 40 are refused.
    if (index < h.mapFirst || index - h.mapFirst >= map.size()) return false;
    out = map[index - h.mapFirst];
    return true;
  };
  for (size_t done = 0; done < count;) {
    size_t run = 1;
    bool repeat = false;
    if (h.RunLength()) {
      if (at >= size) return kInvalidData;
      const uint8_t packet = data[at++];
      // The low seven bits give a run of 1 to 128. When the high bit is set, one stored pixel
      // repeats; otherwise run literal pixels follow.
      run = (packet & 0x7F) + 1u;
      repeat = (packet & 0x80) != 0;
      if (run > count - done) return kInvalidData;
    }
    const size_t stored = repeat ? 1 : run;
    // Plain files pass here with run 1; the bytes are checked before any pixel is decoded.
    if (size - at < stored * pixelBytes) return kInvalidData;
    for (size_t i = 0; i < run; ++i) {
      if (!decode(data + at + (repeat ? 0 : i * pixelBytes), pixels[done + i])) return kInvalidData;
    }
    at += stored * pixelBytes;
    done += run;
  }

  ImageLevel level = MakePixelLevel(h.width, h.height);
  const bool topDown = (h.descriptor & 0x20) != 0;
  const bool rightToLeft = (h.descriptor & 0x10) != 0;
  for (uint32_t y = 0; y < h.height; ++y) {
    // Without bit 0x20 the file is bottom-up, so with height 4 file row 0 lands in output row 3;
    // bit 0x10 mirrors columns likewise.
    const uint32_t row = topDown ? y : h.height - 1 - y;
    for (uint32_t x = 0; x < h.width; ++x) {
      const uint32_t column = rightToLeft ? h.width - 1 - x : x;
      const uint32_t c = pixels[size_t{y} * h.width + x];
      unsigned char* out = &level.bytes[size_t{row} * level.pitch + size_t{column} * 4];
      out[0] = static_cast<unsigned char>(c);
      out[1] = static_cast<unsigned char>(c >> 8);
      out[2] = static_cast<unsigned char>(c >> 16);
      out[3] = static_cast<unsigned char>(c >> 24);
    }
  }
  // image is written only here, so a failed read leaves it as it was.
  image.info = info;
  image.format = info.format;
  image.levels.clear();
  image.levels.push_back(std::move(level));
  return S_OK;
}

}  // namespace platform::image
