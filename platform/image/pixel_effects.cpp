/*
 * Colour effects on PixelImage pixels, in place; each one changes only red, green and blue and
 * puts the pixel's alpha back through WithAlphaOf. The neighbourhood effects (Soften, Sharpen,
 * Chaos, TraceContour) first copy the picture and read only that copy, so every output pixel sees
 * the original neighbours. They read past the edges through ClampedAt, which repeats the border
 * pixels.
 */
#include "platform/image/pixel_effects.h"

#include <algorithm>
#include <cstdlib>

namespace platform::image {
namespace {

// Takes 64-bit input, so sums and shifted values of either sign are clipped without overflowing
// first.
uint32_t Clip(int64_t value) {
  return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, 255));
}

uint32_t WithAlphaOf(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b) {
  return (pixel & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

uint32_t ClampedAt(const PixelImage& image, int32_t x, int32_t y) {
  return image.At(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
}

// A 3 x 3 kernel over the colour channels; the result divided by `divisor`.
void Convolve(PixelImage& image, const int32_t (&kernel)[9], int32_t divisor) {
  if (image.Empty()) return;
  const PixelImage source = image;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      int64_t sum[3] = {};
      for (int32_t k = 0; k < 9; ++k) {
        // k runs through the kernel row by row: k % 3 - 1 and k / 3 - 1 map k=0 to offset (-1,-1),
        // k=4 to the centre and k=8 to (1,1).
        const uint32_t p = ClampedAt(source, x + k % 3 - 1, y + k / 3 - 1);
        sum[0] += kernel[k] * static_cast<int64_t>(Red(p));
        sum[1] += kernel[k] * static_cast<int64_t>(Green(p));
        sum[2] += kernel[k] * static_cast<int64_t>(Blue(p));
      }
      // Half the divisor rounds the result to nearest (16 adds 8); for Sharpen the divisor is 1,
      // so nothing is added.
      const int64_t half = divisor / 2;
      image.At(x, y) = WithAlphaOf(source.At(x, y), Clip((sum[0] + half) / divisor),
                                   Clip((sum[1] + half) / divisor), Clip((sum[2] + half) / divisor));
    }
  }
}

}  // namespace

uint32_t Luma(uint32_t p) {
  // The weights add up to 1000, so adding 500 rounds: white gives (1000*255+500)/1000 = 255.
  return (299 * Red(p) + 587 * Green(p) + 114 * Blue(p) + 500) / 1000;
}

void Pixelize(PixelImage& image, int32_t blockWidth, int32_t blockHeight) {
  if (image.Empty() || blockWidth <= 0 || blockHeight <= 0) return;
  for (int32_t top = 0; top < image.height; top += blockHeight) {
    for (int32_t left = 0; left < image.width; left += blockWidth) {
      // Blocks on the right and bottom edges are cut short, and n counts only their pixels: a
      // width of 10 with blocks of 4 gives blocks of 4, 4 and 2 columns.
      const int32_t right = std::min(left + blockWidth, image.width);
      const int32_t bottom = std::min(top + blockHeight, image.height);
      uint64_t sum[3] = {};
      for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
          const uint32_t p = image.At(x, y);
          sum[0] += Red(p), sum[1] += Green(p), sum[2] += Blue(p);
        }
      }
      const uint64_t n = static_cast<uint64_t>(right - left) * static_cast<uint64_t>(bottom - top);
      const uint32_t r = static_cast<uint32_t>((sum[0] + n / 2) / n);
      const uint32_t g = static_cast<uint32_t>((sum[1] + n / 2) / n);
      const uint32_t b = static_cast<uint32_t>((sum[2] + n / 2) / n);
      for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) image.At(x, y) = WithAlphaOf(image.At(x, y), r, g, b);
      }
    }
  }
}

void Soften(PixelImage& image) {
  static constexpr int32_t kKernel[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
  Convolve(image, kKernel, 16);
}

void Sharpen(PixelImage& image) {
  static constexpr int32_t kKernel[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
  Convolve(image, kKernel, 1);
}

void Brightness(PixelImage& image, int32_t red, int32_t green, int32_t blue) {
  for (uint32_t& p : image.pixels) {
    p = WithAlphaOf(p, Clip(int64_t{Red(p)} + red), Clip(int64_t{Green(p)} + green),
                    Clip(int64_t{Blue(p)} + blue));
  }
}

void Solarize(PixelImage& image, bool red, bool green, bool blue) {
  // Values of 128 and up are mirrored: 200 becomes 55, while 127 stays as it is.
  auto flip = [](uint32_t v, bool on) { return on && v >= 128 ? 255 - v : v; };
  for (uint32_t& p : image.pixels)
    p = WithAlphaOf(p, flip(Red(p), red), flip(Green(p), green), flip(Blue(p), blue));
}

void Chaos(PixelImage& image, int32_t reach) {
  if (image.Empty() || reach <= 0) return;
  const PixelImage source = image;
  // A fixed seed and one linear congruential step per pixel give the same offsets on every run for
  // pictures of the same size.
  uint32_t state = 0x2545F491u;
  const auto span = static_cast<uint32_t>(reach * 2 + 1);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      state = state * 1664525u + 1013904223u;
      // dx and dy come from different bits of the state, each in -reach..reach because span is
      // 2*reach+1.
      const int32_t dx = static_cast<int32_t>((state >> 8) % span) - reach;
      const int32_t dy = static_cast<int32_t>((state >> 20) % span) - reach;
      image.At(x, y) = ClampedAt(source, x + dx, y + dy);
    }
  }
}

void TraceContour(PixelImage& image) {
  if (image.Empty()) return;
  const PixelImage source = image;
  auto luma = [&](int32_t x, int32_t y) { return static_cast<int32_t>(Luma(ClampedAt(source, x, y))); };
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const int32_t gx = luma(x + 1, y - 1) + 2 * luma(x + 1, y) + luma(x + 1, y + 1) - luma(x - 1, y - 1) -
                         2 * luma(x - 1, y) - luma(x - 1, y + 1);
      const int32_t gy = luma(x - 1, y + 1) + 2 * luma(x, y + 1) + luma(x + 1, y + 1) - luma(x - 1, y - 1) -
                         2 * luma(x, y - 1) - luma(x + 1, y - 1);
      // A flat area gives gx = gy = 0 and so white; an edge with |gx| + |gy| of 510 or more clips
      // to black.
      const uint32_t v = 255 - Clip((std::abs(gx) + std::abs(gy)) / 2);
      image.At(x, y) = WithAlphaOf(source.At(x, y), v, v, v);
    }
  }
}

void Saturation(PixelImage& image, int32_t amount) {
  // scale runs from 0 to 200 and sets how far each channel moves from the luma: with luma 100 and
  // a channel of 150, amount 50 gives 100 + 50*150/100 = 175, and amount -100 gives 100.
  const int64_t scale = 100 + std::clamp(amount, -100, 100);
  for (uint32_t& p : image.pixels) {
    const int64_t l = Luma(p);
    auto mix = [&](uint32_t c) { return Clip(l + (static_cast<int64_t>(c) - l) * scale / 100); };
    p = WithAlphaOf(p, mix(Red(p)), mix(Green(p)), mix(Blue(p)));
  }
}

}  // namespace platform::image
