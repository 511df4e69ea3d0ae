// DDS files of 2D textures: a 128-byte header, then level 0 and any smaller
// levels, each packed without padding. Block-compressed levels (DXT1 to
// DXT5; DXT2 and DXT4 are read as DXT3 and DXT5) are kept as they are;
// uncompressed ones of 8 to 32 bits a pixel, described by channel masks
// (RGB, luminance or alpha only), become A8R8G8B8, or X8R8G8B8 without
// alpha. Cube maps, volumes and the extended header are refused. Every read
// is bounded by the data.
#pragma once
#include <cstddef>

#include "platform/image/decoded_image.h"

namespace platform::image {

inline constexpr size_t kDdsHeaderSize = 128;

bool LooksLikeDds(const unsigned char* data, size_t size);
// kInvalidData for a header that is not a 2D texture we read, or levels
// that run past the data.
HRESULT ReadDdsInfo(const unsigned char* data, size_t size, ImageInfo& info);
HRESULT ReadDds(const unsigned char* data, size_t size, DecodedImage& image);

}  // namespace platform::image
