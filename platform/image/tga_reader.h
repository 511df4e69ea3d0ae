// TGA files: colour-mapped (8-bit indexes into a map of 15 to 32-bit
// entries), true-colour (15, 16, 24 or 32 bits) and grey (8 bits, or 16 with
// alpha), each plain or run-length encoded, with either row order and
// either column order. Pixels become A8R8G8B8 when the file has alpha bits,
// X8R8G8B8 otherwise. TGA has no signature: a header is taken for one only
// when every field is one we read. Every read is bounded by the data.
#pragma once
#include <cstddef>

#include "platform/image/decoded_image.h"

namespace platform::image {

bool LooksLikeTga(const unsigned char* data, size_t size);
HRESULT ReadTgaInfo(const unsigned char* data, size_t size, ImageInfo& info);
HRESULT ReadTga(const unsigned char* data, size_t size, DecodedImage& image);

}  // namespace platform::image
