// Smaller levels of a 32-bit image, each the average of 2 x 2 pixels of the
// one before (edges clamp where a level has an odd size).
#pragma once
#include "platform/image/decoded_image.h"

namespace platform::image {

ImageLevel HalveLevel(const ImageLevel& source);

}  // namespace platform::image
