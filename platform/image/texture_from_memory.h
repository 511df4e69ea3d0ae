// Textures from image files in memory (PNG, JPEG, DDS, BMP, TGA), as a texture
// loader's "from file in memory" calls are used by the engine: the file's
// bytes in, a managed texture of the device out.
//
// Textures are made at the image's own size (any size the device takes; no
// rounding up to powers of two, so callers need not scale coordinates).
// Width and height that are not a default must match the image. Filters are
// not used: a mip chain beyond the levels of the file is made by averaging
// 2 x 2 blocks.
#pragma once
#include <cstddef>
#include <memory>

#include "platform/gfx/device.h"
#include "platform/image/decoded_image.h"

namespace platform::image {

// "Take it from the image" for width, height and mip levels.
inline constexpr uint32_t kDefault = 0xFFFFFFFFu;
inline constexpr uint32_t kDefaultNonPow2 = 0xFFFFFFFEu;
inline constexpr uint32_t kFromFile = 0xFFFFFFFDu;

// Fills info from the file's header; kInvalidData for anything not a PNG,
// JPEG, DDS, BMP or TGA file we read.
HRESULT GetImageInfoFromFileInMemory(const void* data, size_t size, ImageInfo& info);

// Decodes the file into its levels in their own format.
HRESULT DecodeImageFile(const void* data, size_t size, DecodedImage& image);

// Makes a texture of the file.
//  - mipLevels: 0 or kDefault for the whole chain, kFromFile for the file's
//    levels, else at most that many. Compressed textures have only the
//    levels the file holds.
//  - format: kFormatUnknown (or kFromFile) for the file's; A8R8G8B8 and
//    X8R8G8B8 from any file; a DXT format only from a file of that format.
//  - colorKey: when not 0, pixels of exactly that 0xAARRGGBB value become 0
//    (uncompressed textures; X8R8G8B8 files compare with alpha 0xFF).
//  - info, when not null, receives the file's information.
// kInvalidData for a file that does not decode, kInvalidCall for a size or
// format that cannot be made, or the device's error.
HRESULT CreateTextureFromFileInMemoryEx(gfx::IDevice& device, const void* data, size_t size, uint32_t width,
                                        uint32_t height, uint32_t mipLevels, uint32_t usage, uint32_t format,
                                        uint32_t pool, uint32_t filter, uint32_t mipFilter,
                                        gfx::Color colorKey, ImageInfo* info,
                                        std::unique_ptr<gfx::ITexture>& texture);

// The whole chain, the file's format, the managed pool, no colour key.
HRESULT CreateTextureFromFileInMemory(gfx::IDevice& device, const void* data, size_t size,
                                      std::unique_ptr<gfx::ITexture>& texture);

}  // namespace platform::image
