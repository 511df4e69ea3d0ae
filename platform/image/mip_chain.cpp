/*
 * Builds the next smaller mip level from a 32-bit level: each output pixel is the average of a 2 x
 * 2 block of source pixels, written into a zeroed level from MakePixelLevel.
 */
#include "platform/image/mip_chain.h"

#include <algorithm>

namespace platform::image {

ImageLevel HalveLevel(const ImageLevel& source) {
  ImageLevel level = MakePixelLevel(std::max(1u, source.width / 2), std::max(1u, source.height / 2));
  for (uint32_t y = 0; y < level.height; ++y) {
    // Clamping to the last row or column covers sizes of 1: a source 1 wide gives x0 = x1 = 0, so
    // that column counts twice.
    const uint32_t y0 = std::min(y * 2, source.height - 1);
    const uint32_t y1 = std::min(y * 2 + 1, source.height - 1);
    for (uint32_t x = 0; x < level.width; ++x) {
      const uint32_t x0 = std::min(x * 2, source.width - 1);
      const uint32_t x1 = std::min(x * 2 + 1, source.width - 1);
      const unsigned char* taps[4] = {&source.bytes[size_t{y0} * source.pitch + size_t{x0} * 4],
                                      &source.bytes[size_t{y0} * source.pitch + size_t{x1} * 4],
                                      &source.bytes[size_t{y1} * source.pitch + size_t{x0} * 4],
                                      &source.bytes[size_t{y1} * source.pitch + size_t{x1} * 4]};
      unsigned char* out = &level.bytes[size_t{y} * level.pitch + size_t{x} * 4];
      for (int c = 0; c < 4; ++c) {
        // Adding 2 rounds to nearest: taps 1, 1, 2, 2 give (6 + 2) / 4 = 2 rather than 6 / 4 = 1.
        out[c] = static_cast<unsigned char>((taps[0][c] + taps[1][c] + taps[2][c] + taps[3][c] + 2) / 4);
      }
    }
  }
  return level;
}

}  // namespace platform::image
