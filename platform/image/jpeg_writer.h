// Writes a picture as a baseline JPEG file with libjpeg (alpha dropped).
#pragma once
#include <string>

#include "platform/image/pixel_image.h"

namespace platform::image {

// quality is clipped to 1..100. The file is created anew (never replaces
// one that exists): E_FAIL when it exists or cannot be made, E_INVALIDARG
// for an empty picture.
HRESULT WriteJpegFile(const PixelImage& image, const std::string& path, int32_t quality);

}  // namespace platform::image
