// A picture in memory for the image jobs: 32-bit 0xAARRGGBB pixels, rows
// from the top, no padding.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/result.h"
#include "platform/image/decoded_image.h"

namespace platform::image {

// The largest picture the image jobs read or write, on either side.
inline constexpr int32_t kMaxPixelSide = 8192;
// ... and the most pixels in all (160 MB of pixels).
inline constexpr int64_t kMaxPixelCount = 40'000'000;

struct PixelImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  bool Empty() const { return width <= 0 || height <= 0; }
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// width x height pixels of `fill`; an empty picture for sizes outside 1 to
// kMaxPixelSide or above kMaxPixelCount pixels.
PixelImage MakePixelImage(int32_t width, int32_t height, uint32_t fill = 0xFF000000u);

// The first level of an image file in memory (PNG, JPEG, BMP, TGA, DDS of a
// 32-bit format). kInvalidData for anything else or a size MakePixelImage refuses.
HRESULT ReadPixelImage(const void* data, size_t size, PixelImage& out);

inline constexpr uint32_t Red(uint32_t p) {
  return (p >> 16) & 0xFF;
}
inline constexpr uint32_t Green(uint32_t p) {
  return (p >> 8) & 0xFF;
}
inline constexpr uint32_t Blue(uint32_t p) {
  return p & 0xFF;
}
inline constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace platform::image
