/*
 * Writes an Image as a non-interlaced 8-bit RGBA PNG through libpng, one row at a time from a
 * buffer it reuses. A libpng error long-jumps back to the setjmp, which frees the write structures
 * and returns E_FAIL. FileCloser closes the file on every return once it is open.
 */
#include "platform/gfx/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform::gfx {

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

HRESULT WritePngFile(const Image& image, const std::string& path) {
  // The pixel vector must hold exactly width * height colours.
  if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t{image.width} * image.height) {
    return E_INVALIDARG;
  }
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return E_FAIL;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return E_OUTOFMEMORY;
  png_infop info = png_create_info_struct(png);
  std::vector<unsigned char> row(size_t{image.width} * 4);
  // setjmp returns nonzero when a later libpng call fails and jumps back here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return E_FAIL;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const Color c = image.At(x, y);
      unsigned char* out = &row[size_t{x} * 4];
      // A Color is 0xAARRGGBB, and PNG wants R, G, B, A: 0x80FF0000 becomes FF 00 00 80.
      out[0] = static_cast<unsigned char>(c >> 16);
      out[1] = static_cast<unsigned char>(c >> 8);
      out[2] = static_cast<unsigned char>(c);
      out[3] = static_cast<unsigned char>(c >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return S_OK;
}

}  // namespace platform::gfx
