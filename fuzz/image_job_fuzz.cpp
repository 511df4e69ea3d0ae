// Pictures for image jobs: any bytes read as a picture; what is read stays
// within the size caps and survives a scale, an effect and a turn.
#include <cstddef>
#include <cstdint>

#include "platform/image/pixel_effects.h"
#include "platform/image/pixel_geometry.h"
#include "platform/image/pixel_image.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

namespace image = platform::image;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  image::PixelImage picture;
  if (Failed(image::ReadPixelImage(data, size, picture))) {
    Check(picture.Empty());
    return 0;
  }
  Check(picture.width > 0 && picture.height > 0 && picture.width <= image::kMaxPixelSide &&
        picture.height <= image::kMaxPixelSide);
  Check(picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height);
  const int32_t side = size > 0 ? 1 + data[0] % 24 : 1;
  image::PixelImage small = image::Resample(picture, side, side + 1);
  Check(small.width == side && small.height == side + 1);
  image::TraceContour(small);
  image::Chaos(small, 3);
  image::PixelImage crop = image::Crop(picture, side - 8, 3 - side, side * 3, side * 2);
  Check(crop.Empty() || (crop.width <= side * 3 && crop.height <= side * 2));
  image::PixelImage turned = image::Rotate(small, 1 + size % 3);
  Check(turned.pixels.size() == small.pixels.size());
  return 0;
}
