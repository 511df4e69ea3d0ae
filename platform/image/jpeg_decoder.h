// JPEG files through libjpeg-turbo: decoded straight into X8R8G8B8 pixels
// (alpha byte 0xFF). Grey, YCbCr and RGB files are read; others are refused.
#pragma once
#include <cstddef>

#include "platform/image/decoded_image.h"

namespace platform::image {

bool LooksLikeJpeg(const unsigned char* data, size_t size);
// kInvalidData for a broken file or one beyond the largest texture edge.
HRESULT ReadJpegInfo(const unsigned char* data, size_t size, ImageInfo& info);
HRESULT DecodeJpeg(const unsigned char* data, size_t size, DecodedImage& image);

}  // namespace platform::image
