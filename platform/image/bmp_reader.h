// BMP files without compression, or with bit-field masks: 1, 4 and 8-bit
// palette images, 16-bit (5-5-5 or masked), 24-bit and 32-bit (X8R8G8B8, or
// A8R8G8B8 when a header names an alpha mask), stored bottom-up or top-down.
// Run-length encoded files are refused. Every read is bounded by the data.
#pragma once
#include <cstddef>

#include "platform/image/decoded_image.h"

namespace platform::image {

bool LooksLikeBmp(const unsigned char* data, size_t size);
HRESULT ReadBmpInfo(const unsigned char* data, size_t size, ImageInfo& info);
HRESULT ReadBmp(const unsigned char* data, size_t size, DecodedImage& image);

}  // namespace platform::image
