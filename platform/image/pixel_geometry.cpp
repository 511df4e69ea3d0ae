/*
 * Crops, scales and turns PixelImage pictures, returning a new picture and leaving the source
 * unchanged. Resize takes the source pixel nearest each output pixel's centre. Resample averages
 * boxes of source pixels when no side grows and samples bilinearly otherwise. BoxAverage and
 * Bilinear treat all four bytes, alpha included, the same way. Sizes that MakePixelImage refuses
 * come back as an empty picture.
 */
#include "platform/image/pixel_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform::image {
namespace {

bool SizeOk(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width <= kMaxPixelSide && height <= kMaxPixelSide;
}

uint32_t Channel(uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFF;
}

}  // namespace

PixelImage Crop(const PixelImage& image, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (image.Empty() || width <= 0 || height <= 0) return {};
  // Clipped in 64 bits, because x + width can overflow int32: x = -3 and width 10 on a picture 5
  // wide give left 0 and right 5.
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + width, image.width);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + height, image.height);
  if (right <= left || bottom <= top) return {};
  PixelImage out = MakePixelImage(static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));
  for (int32_t row = 0; row < out.height; ++row) {
    for (int32_t column = 0; column < out.width; ++column) {
      out.At(column, row) = image.At(static_cast<int32_t>(left) + column, static_cast<int32_t>(top) + row);
    }
  }
  return out;
}

PixelImage Resize(const PixelImage& image, int32_t width, int32_t height) {
  if (image.Empty() || !SizeOk(width, height)) return {};
  PixelImage out = MakePixelImage(width, height);
  // A size within kMaxPixelSide can still exceed kMaxPixelCount (8192 x 8192); MakePixelImage then
  // returns an empty picture.
  if (out.Empty()) return out;
  for (int32_t y = 0; y < height; ++y) {
    // Maps the centre of output row y into the source: 4 rows shrunk to 2 read rows 1 and 3, from
    // (2y+1)*4/4.
    const auto sy = static_cast<int32_t>((int64_t{y} * 2 + 1) * image.height / (int64_t{height} * 2));
    for (int32_t x = 0; x < width; ++x) {
      const auto sx = static_cast<int32_t>((int64_t{x} * 2 + 1) * image.width / (int64_t{width} * 2));
      out.At(x, y) = image.At(sx, sy);
    }
  }
  return out;
}

namespace {

// Bilinear sample at source coordinates (pixel centres at n + 0.5).
uint32_t Bilinear(const PixelImage& image, double fx, double fy) {
  // Moves to index space, where pixel n has its centre at n; clamping keeps samples near the edges
  // on the border pixels.
  fx = std::clamp(fx - 0.5, 0.0, static_cast<double>(image.width - 1));
  fy = std::clamp(fy - 0.5, 0.0, static_cast<double>(image.height - 1));
  const auto x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
  const int32_t x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
  const double tx = fx - x0, ty = fy - y0;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double top = Channel(image.At(x0, y0), shift) * (1 - tx) + Channel(image.At(x1, y0), shift) * tx;
    const double bottom = Channel(image.At(x0, y1), shift) * (1 - tx) + Channel(image.At(x1, y1), shift) * tx;
    out |= static_cast<uint32_t>(std::lround(top * (1 - ty) + bottom * ty)) << shift;
  }
  return out;
}

// The average of the source pixels whose centres fall in the box.
uint32_t BoxAverage(const PixelImage& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  uint64_t sums[4] = {};
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      const uint32_t p = image.At(x, y);
      for (int c = 0; c < 4; ++c) sums[c] += Channel(p, c * 8);
    }
  }
  const uint64_t count = static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= static_cast<uint32_t>((sums[c] + count / 2) / count) << (c * 8);
  return out;
}

}  // namespace

PixelImage Resample(const PixelImage& image, int32_t width, int32_t height) {
  if (image.Empty() || !SizeOk(width, height)) return {};
  PixelImage out = MakePixelImage(width, height);
  if (out.Empty()) return out;
  // Shrinking one side while growing the other takes the bilinear path.
  const bool shrinking = width <= image.width && height <= image.height;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (shrinking) {
        const auto x0 = static_cast<int32_t>(int64_t{x} * image.width / width);
        const auto y0 = static_cast<int32_t>(int64_t{y} * image.height / height);
        // The box bounds split the source evenly and are at least one pixel wide: 5 columns into 2
        // give boxes 0..2 and 2..5.
        const auto x1 = std::max(x0 + 1, static_cast<int32_t>(int64_t{x + 1} * image.width / width));
        const auto y1 = std::max(y0 + 1, static_cast<int32_t>(int64_t{y + 1} * image.height / height));
        out.At(x, y) = BoxAverage(image, x0, y0, x1, y1);
      } else {
        // Growing 2 columns to 4, output 1 lands at 0.75; after the shift that is 0.25, so it
        // takes 75 % of column 0 and 25 % of column 1.
        out.At(x, y) = Bilinear(image, (x + 0.5) * image.width / width, (y + 0.5) * image.height / height);
      }
    }
  }
  return out;
}

PixelImage Rotate(const PixelImage& image, uint32_t turn) {
  if (image.Empty() || turn < 1 || turn > 3) return image;
  const bool quarter = turn != 2;
  PixelImage out =
      quarter ? MakePixelImage(image.height, image.width) : MakePixelImage(image.width, image.height);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      if (turn == 1) {
        // Clockwise: the top-left source pixel goes to the top-right of the output, which is as
        // wide as the source is tall.
        out.At(image.height - 1 - y, x) = p;
      } else if (turn == 2) {
        out.At(image.width - 1 - x, image.height - 1 - y) = p;
      } else {
        // Anticlockwise: the top-left source pixel goes to the bottom-left of the output.
        out.At(y, image.width - 1 - x) = p;
      }
    }
  }
  return out;
}

}  // namespace platform::image
