// PNG files through libpng's simplified reader: every colour type and bit
// depth comes out as 8-bit B, G, R, A bytes, that is A8R8G8B8 pixels, or
// X8R8G8B8 when the file has no alpha and no transparent colour.
#pragma once
#include <cstddef>

#include "platform/image/decoded_image.h"

namespace platform::image {

bool LooksLikePng(const unsigned char* data, size_t size);
// kInvalidData for a broken file or one beyond the largest texture edge.
HRESULT ReadPngInfo(const unsigned char* data, size_t size, ImageInfo& info);
HRESULT DecodePng(const unsigned char* data, size_t size, DecodedImage& image);

}  // namespace platform::image
