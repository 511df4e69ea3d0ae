// An image file decoded for a texture: its levels in one texture format
// (A8R8G8B8, X8R8G8B8 or DXT1/3/5), laid out as texture levels are
// (texture.h), and what the file said about itself.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/result.h"
#include "platform/gfx/texture.h"

namespace platform::image {

// The loader's answer for bytes it cannot read as an image.
inline constexpr HRESULT kInvalidData = static_cast<HRESULT>(0x88760B59u);

enum FileFormat : uint32_t {
  kFileBmp = 0,
  kFileJpg = 1,
  kFileTga = 2,
  kFilePng = 3,
  kFileDds = 4,
};

// What the loader reports of a file without decoding it all.
struct ImageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 1;
  uint32_t mipLevels = 1;
  uint32_t format = gfx::kFormatUnknown;
  uint32_t resourceType = gfx::kResourceTypeTexture;
  uint32_t imageFileFormat = 0;
};

struct ImageLevel {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;
  std::vector<unsigned char> bytes;
};

struct DecodedImage {
  ImageInfo info;
  // The format of the levels below.
  uint32_t format = gfx::kFormatUnknown;
  std::vector<ImageLevel> levels;
};

// A level of width x height 32-bit pixels, zeroed.
ImageLevel MakePixelLevel(uint32_t width, uint32_t height);

}  // namespace platform::image
