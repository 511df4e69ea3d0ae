/*
 * Reads PNG files in memory through libpng's simplified png_image API. Begin checks the signature,
 * reads the header and fills an ImageInfo. DecodePng then has libpng write BGRA rows straight into
 * a level from MakePixelLevel. PngImage frees libpng's state when it goes out of scope, whichever
 * return path is taken.
 */
#include "platform/image/png_decoder.h"

#include <png.h>

#include <cstring>

namespace platform::image {

namespace {

struct PngImage {
  png_image image{};
  // The simplified API refuses a png_image whose version is not PNG_IMAGE_VERSION.
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
};

HRESULT Begin(const unsigned char* data, size_t size, PngImage& png, ImageInfo& info) {
  if (!LooksLikePng(data, size) || !png_image_begin_read_from_memory(&png.image, data, size)) {
    return kInvalidData;
  }
  if (png.image.width == 0 || png.image.height == 0 || png.image.width > gfx::kMaxTextureSize ||
      png.image.height > gfx::kMaxTextureSize) {
    return kInvalidData;
  }
  info = ImageInfo{};
  info.width = png.image.width;
  info.height = png.image.height;
  // The file's alpha flag alone picks the reported format; DecodePng writes four bytes a pixel in
  // either case.
  info.format = (png.image.format & PNG_FORMAT_FLAG_ALPHA) ? gfx::kFormatA8R8G8B8 : gfx::kFormatX8R8G8B8;
  info.imageFileFormat = kFilePng;
  return S_OK;
}

}  // namespace

bool LooksLikePng(const unsigned char* data, size_t size) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data != nullptr && size >= sizeof kSignature &&
         std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

HRESULT ReadPngInfo(const unsigned char* data, size_t size, ImageInfo& info) {
  PngImage png;
  return Begin(data, size, png, info);
}

HRESULT DecodePng(const unsigned char* data, size_t size, DecodedImage& image) {
  PngImage png;
  ImageInfo info;
  HRESULT hr = Begin(data, size, png, info);
  if (Failed(hr)) return hr;
  // Files without alpha come out with 0xFF in the alpha byte.
  png.image.format = PNG_FORMAT_BGRA;
  ImageLevel level = MakePixelLevel(info.width, info.height);
  if (!png_image_finish_read(&png.image, nullptr, level.bytes.data(), static_cast<png_int_32>(level.pitch),
                             nullptr)) {
    return kInvalidData;
  }
  image.info = info;
  image.format = info.format;
  image.levels.clear();
  image.levels.push_back(std::move(level));
  return S_OK;
}

}  // namespace platform::image
