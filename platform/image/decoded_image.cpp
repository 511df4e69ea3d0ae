/*
 * Builds a zeroed level of 32-bit pixels, four bytes each, with rows packed without padding.
 */
#include "platform/image/decoded_image.h"

namespace platform::image {

ImageLevel MakePixelLevel(uint32_t width, uint32_t height) {
  ImageLevel level;
  level.width = width;
  level.height = height;
  level.pitch = width * 4;
  level.bytes.assign(size_t{level.pitch} * height, 0);
  return level;
}

}  // namespace platform::image
