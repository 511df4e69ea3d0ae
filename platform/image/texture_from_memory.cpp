/*
 * Loads an in-memory image file into a device texture in stages. DecodeImageFile picks a reader by
 * the file's leading bytes and yields levels in the file's format. ConvertTo brings those levels
 * to the requested format, and ApplyColorKey clears key-coloured pixels. The level list is then
 * trimmed or extended by halving, and Upload copies each level into the locked texture. The
 * DecodedImage passes between all these steps, and its format field must always describe the bytes
 * its levels hold.
 */
#include "platform/image/texture_from_memory.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/dxt_decode.h"
#include "platform/image/bmp_reader.h"
#include "platform/image/dds_reader.h"
#include "platform/image/jpeg_decoder.h"
#include "platform/image/mip_chain.h"
#include "platform/image/png_decoder.h"
#include "platform/image/tga_reader.h"

namespace platform::image {

namespace {

// 0 and each of the three sentinels mean the edge comes from the image, so only another value is
// compared with the decoded size.
bool IsDefaultEdge(uint32_t value) {
  return value == 0 || value == kDefault || value == kDefaultNonPow2 || value == kFromFile;
}

// Turns compressed levels into 32-bit pixels.
void DecompressLevels(DecodedImage& image) {
  // Each compressed level is replaced by a new pixel level of the same size; the format changes
  // only after every level is converted.
  for (ImageLevel& level : image.levels) {
    const std::vector<uint32_t> pixels =
        gfx::DecodeBlockLevel(image.format, level.width, level.height, level.bytes.data(), level.pitch);
    ImageLevel decoded = MakePixelLevel(level.width, level.height);
    std::memcpy(decoded.bytes.data(), pixels.data(), decoded.bytes.size());
    level = std::move(decoded);
  }
  image.format = gfx::kFormatA8R8G8B8;
}

// Brings the levels into the texture format asked for; false when it cannot.
bool ConvertTo(DecodedImage& image, uint32_t format) {
  // A block target is refused unless the image already has it. An uncompressed target from a
  // compressed file is decompressed first and then takes the target's name.
  if (format == image.format) return true;
  if (gfx::IsBlockCompressed(format)) return false;
  if (gfx::IsBlockCompressed(image.format)) DecompressLevels(image);
  // A8R8G8B8 and X8R8G8B8 share their bytes; X8 files already hold alpha 0xFF.
  image.format = format;
  return true;
}

void ApplyColorKey(DecodedImage& image, gfx::Color key) {
  for (ImageLevel& level : image.levels) {
    // Bytes are B, G, R, A, so assembling them little-endian gives 0xAARRGGBB. With key
    // 0xFFFF00FF, the bytes FF 00 FF FF match and all four become 0.
    for (size_t i = 0; i + 4 <= level.bytes.size(); i += 4) {
      unsigned char* p = &level.bytes[i];
      const gfx::Color pixel =
          gfx::Color{p[0]} | gfx::Color{p[1]} << 8 | gfx::Color{p[2]} << 16 | gfx::Color{p[3]} << 24;
      if (pixel == key) std::memset(p, 0, 4);
    }
  }
}

// kFromFile keeps the file's count, 0 or kDefault asks for the full chain, and other counts are
// capped by the chain: with a chain of 9, asking for 20 gives 9.
uint32_t LevelsWanted(uint32_t mipLevels, const DecodedImage& image) {
  const uint32_t chain = gfx::FullChainLength(image.levels[0].width, image.levels[0].height);
  if (mipLevels == kFromFile) return static_cast<uint32_t>(image.levels.size());
  if (mipLevels == 0 || mipLevels == kDefault) return chain;
  return std::min(mipLevels, chain);
}

HRESULT Upload(gfx::ITexture& texture, const DecodedImage& image) {
  // image.levels was sized to the count the texture was created with, so each texture level has a
  // source level.
  for (uint32_t i = 0; i < texture.GetLevelCount(); ++i) {
    const ImageLevel& level = image.levels[i];
    gfx::LockedRect locked;
    HRESULT hr = texture.LockRect(i, locked, nullptr, 0);
    if (Failed(hr)) return hr;
    // Rows are copied one by one because the locked pitch can be wider than the level's pitch.
    const uint32_t rows = gfx::LevelRows(image.format, level.height);
    auto* out = static_cast<unsigned char*>(locked.bits);
    for (uint32_t row = 0; row < rows; ++row) {
      std::memcpy(out + size_t{row} * static_cast<uint32_t>(locked.pitch),
                  level.bytes.data() + size_t{row} * level.pitch, level.pitch);
    }
    hr = texture.UnlockRect(i);
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

}  // namespace

HRESULT GetImageInfoFromFileInMemory(const void* data, size_t size, ImageInfo& info) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Formats with a real signature must claim the file before the TGA header test, which a file of
  // another kind could also pass.
  if (LooksLikeDds(bytes, size)) return ReadDdsInfo(bytes, size, info);
  if (LooksLikePng(bytes, size)) return ReadPngInfo(bytes, size, info);
  if (LooksLikeJpeg(bytes, size)) return ReadJpegInfo(bytes, size, info);
  if (LooksLikeBmp(bytes, size)) return ReadBmpInfo(bytes, size, info);
  // TGA has no signature: only a header that holds up is taken for one.
  if (LooksLikeTga(bytes, size)) return ReadTgaInfo(bytes, size, info);
  return kInvalidData;
}

HRESULT DecodeImageFile(const void* data, size_t size, DecodedImage& image) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (LooksLikeDds(bytes, size)) return ReadDds(bytes, size, image);
  if (LooksLikePng(bytes, size)) return DecodePng(bytes, size, image);
  if (LooksLikeJpeg(bytes, size)) return DecodeJpeg(bytes, size, image);
  if (LooksLikeBmp(bytes, size)) return ReadBmp(bytes, size, image);
  if (LooksLikeTga(bytes, size)) return ReadTga(bytes, size, image);
  return kInvalidData;
}

HRESULT CreateTextureFromFileInMemoryEx(gfx::IDevice& device, const void* data, size_t size, uint32_t width,
                                        uint32_t height, uint32_t mipLevels, uint32_t usage, uint32_t format,
                                        uint32_t pool, uint32_t /*filter*/, uint32_t /*mipFilter*/,
                                        gfx::Color colorKey, ImageInfo* info,
                                        std::unique_ptr<gfx::ITexture>& texture) {
  DecodedImage image;
  HRESULT hr = DecodeImageFile(data, size, image);
  if (Failed(hr)) return hr;
  // info is filled before the size check, so the caller gets it even when kInvalidCall follows.
  if (info) *info = image.info;
  const uint32_t imageWidth = image.levels[0].width;
  const uint32_t imageHeight = image.levels[0].height;
  // Example: width 256 for a file 300 wide fails, while kDefaultNonPow2 takes the 300.
  if ((!IsDefaultEdge(width) && width != imageWidth) || (!IsDefaultEdge(height) && height != imageHeight)) {
    return gfx::kInvalidCall;
  }
  const uint32_t wanted = (format == gfx::kFormatUnknown || format == kFromFile) ? image.format : format;
  if (!ConvertTo(image, wanted)) return gfx::kInvalidCall;
  // The key is applied after conversion and before mips are made, so halved levels average the
  // cleared pixels, not the key colour. Compressed bytes are blocks, so they are not keyed.
  if (colorKey != 0 && !gfx::IsBlockCompressed(image.format)) ApplyColorKey(image, colorKey);

  uint32_t levels = LevelsWanted(mipLevels, image);
  // Halving makes no compressed levels, so a compressed texture keeps at most the file's levels.
  if (gfx::IsBlockCompressed(image.format)) {
    levels = std::min<uint32_t>(levels, static_cast<uint32_t>(image.levels.size()));
  }
  // Extra file levels are dropped, then missing ones are appended by halving the last: a one-level
  // file asked for three gains two.
  image.levels.resize(std::min<size_t>(image.levels.size(), levels));
  while (image.levels.size() < levels) image.levels.push_back(HalveLevel(image.levels.back()));

  std::unique_ptr<gfx::ITexture> made;
  hr = device.CreateTexture(imageWidth, imageHeight, levels, usage, image.format, pool, made);
  if (Failed(hr)) return hr;
  hr = Upload(*made, image);
  if (Failed(hr)) return hr;
  // texture is set only after a full upload, so on failure the caller's pointer is unchanged and
  // the partial texture is released.
  texture = std::move(made);
  return S_OK;
}

HRESULT CreateTextureFromFileInMemory(gfx::IDevice& device, const void* data, size_t size,
                                      std::unique_ptr<gfx::ITexture>& texture) {
  return CreateTextureFromFileInMemoryEx(device, data, size, kDefault, kDefault, kDefault, 0,
                                         gfx::kFormatUnknown, gfx::kPoolManaged, kDefault, kDefault, 0,
                                         nullptr, texture);
}

}  // namespace platform::image
