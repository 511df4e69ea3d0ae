// Effects of image-job pictures, in place. Alpha is kept as it is.
#pragma once
#include "platform/image/pixel_image.h"

namespace platform::image {

// Each block of blockWidth x blockHeight pixels becomes its average.
void Pixelize(PixelImage& image, int32_t blockWidth, int32_t blockHeight);
// 3 x 3 blur weighted 1 2 1 / 2 4 2 / 1 2 1; edges repeat the border pixels.
void Soften(PixelImage& image);
// 3 x 3 sharpening: 5 times the pixel less its four neighbours.
void Sharpen(PixelImage& image);
// Adds to each channel, clipped to 0..255.
void Brightness(PixelImage& image, int32_t red, int32_t green, int32_t blue);
// A channel whose flag is set is inverted where it is 128 or more.
void Solarize(PixelImage& image, bool red, bool green, bool blue);
// Each pixel takes one from up to `reach` pixels away in each direction,
// picked by a fixed sequence, so the same picture always comes out the same.
void Chaos(PixelImage& image, int32_t reach);
// Dark lines where the brightness changes (Sobel), on white.
void TraceContour(PixelImage& image);
// -100 removes all colour, 0 keeps it, positive values strengthen it.
void Saturation(PixelImage& image, int32_t amount);

// The brightness of a pixel, 0..255 (ITU-R 601 weights).
uint32_t Luma(uint32_t pixel);

}  // namespace platform::image
