// Geometry of image-job pictures: crop, two kinds of scaling and quarter turns.
#pragma once
#include "platform/image/pixel_image.h"

namespace platform::image {

// The part of the rectangle inside the picture; empty when none is, or for
// a width or height of 0 or less.
PixelImage Crop(const PixelImage& image, int32_t x, int32_t y, int32_t width, int32_t height);

// Nearest-pixel scaling (fast). Empty for a size outside 1 to kMaxPixelSide.
PixelImage Resize(const PixelImage& image, int32_t width, int32_t height);

// Smooth scaling: the average of the source area each pixel covers when
// shrinking, bilinear when growing. Empty for a size outside 1 to kMaxPixelSide.
PixelImage Resample(const PixelImage& image, int32_t width, int32_t height);

// Turns: 1 a quarter clockwise ("right"), 2 a half ("down"), 3 a quarter
// anticlockwise ("left"); other values leave the picture as it is.
PixelImage Rotate(const PixelImage& image, uint32_t turn);

}  // namespace platform::image
