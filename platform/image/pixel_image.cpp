/*
 * Creates pixel pictures within size limits and turns an image file in memory into one.
 * ReadPixelImage reads the header through GetImageInfoFromFileInMemory and refuses an oversized
 * picture before decoding it. It then decodes with DecodeImageFile and accepts only A8R8G8B8 or
 * X8R8G8B8 results. The first level's B, G, R, A bytes are repacked into 0xAARRGGBB pixels.
 */
#include "platform/image/pixel_image.h"

#include "platform/image/texture_from_memory.h"

namespace platform::image {

PixelImage MakePixelImage(int32_t width, int32_t height, uint32_t fill) {
  PixelImage image;
  // The product is taken in 64 bits: 8192 x 8192 passes the side limit but exceeds kMaxPixelCount,
  // so the picture stays empty.
  if (width <= 0 || height <= 0 || width > kMaxPixelSide || height > kMaxPixelSide ||
      int64_t{width} * height > kMaxPixelCount) {
    return image;
  }
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  return image;
}

HRESULT ReadPixelImage(const void* data, size_t size, PixelImage& out) {
  // Reset first, so every failure below leaves out empty.
  out = PixelImage{};
  ImageInfo info;
  if (data == nullptr || Failed(GetImageInfoFromFileInMemory(data, size, info))) return kInvalidData;
  if (info.width == 0 || info.height == 0 || info.width > kMaxPixelSide || info.height > kMaxPixelSide ||
      uint64_t{info.width} * info.height > static_cast<uint64_t>(kMaxPixelCount)) {
    return kInvalidData;
  }
  DecodedImage decoded;
  if (Failed(DecodeImageFile(data, size, decoded)) || decoded.levels.empty()) return kInvalidData;
  const bool opaque = decoded.format == gfx::kFormatX8R8G8B8;
  if (!opaque && decoded.format != gfx::kFormatA8R8G8B8) return kInvalidData;
  const ImageLevel& level = decoded.levels.front();
  // The decoded level is checked again before it is read: its pitch must hold width*4 bytes, and
  // the buffer must hold pitch*height bytes.
  if (level.width == 0 || level.height == 0 || level.width > static_cast<uint32_t>(kMaxPixelSide) ||
      level.height > static_cast<uint32_t>(kMaxPixelSide) ||
      static_cast<uint64_t>(level.pitch) < static_cast<uint64_t>(level.width) * 4 ||
      level.bytes.size() < static_cast<uint64_t>(level.pitch) * level.height) {
    return kInvalidData;
  }
  out = MakePixelImage(static_cast<int32_t>(level.width), static_cast<int32_t>(level.height));
  if (out.Empty()) return kInvalidData;
  for (uint32_t y = 0; y < level.height; ++y) {
    const unsigned char* row = level.bytes.data() + static_cast<size_t>(y) * level.pitch;
    for (uint32_t x = 0; x < level.width; ++x) {
      const unsigned char* p = row + static_cast<size_t>(x) * 4;  // B, G, R, A
      // X8 pixels carry no alpha, so they come out opaque.
      const uint32_t alpha = opaque ? 0xFFu : p[3];
      out.At(static_cast<int32_t>(x), static_cast<int32_t>(y)) =
          (alpha << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
  }
  return S_OK;
}

}  // namespace platform::image
