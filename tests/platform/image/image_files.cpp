#include "tests/platform/image/image_files.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace test_images {

namespace {

void Put32(std::vector<unsigned char>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

std::vector<unsigned char> EncodePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                     uint32_t format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  std::vector<unsigned char> buffer;
  std::vector<uint32_t> palette;
  std::vector<unsigned char> colormap;
  for (uint32_t pixel : pixels) {
    const unsigned char a = pixel >> 24, r = pixel >> 16, g = pixel >> 8, b = pixel & 0xFF;
    switch (format) {
      case PNG_FORMAT_RGB:
        buffer.insert(buffer.end(), {r, g, b});
        break;
      case PNG_FORMAT_GRAY:
        buffer.push_back(r);
        break;
      case PNG_FORMAT_GA:
        buffer.insert(buffer.end(), {r, a});
        break;
      case PNG_FORMAT_RGBA_COLORMAP: {
        size_t index = 0;
        while (index < palette.size() && palette[index] != pixel) ++index;
        if (index == palette.size()) {
          palette.push_back(pixel);
          colormap.insert(colormap.end(), {r, g, b, a});
        }
        buffer.push_back(static_cast<unsigned char>(index));
        break;
      }
      default:
        buffer.insert(buffer.end(), {b, g, r, a});
        image.format = PNG_FORMAT_BGRA;
        break;
    }
  }
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  const void* map = colormap.empty() ? nullptr : colormap.data();
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, buffer.data(), 0, map);
  std::vector<unsigned char> file(size);
  png_image_write_to_memory(&image, file.data(), &size, 0, buffer.data(), 0, map);
  file.resize(size);
  return file;
}

std::vector<unsigned char> EncodeJpeg(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                      int quality, bool progressive) {
  jpeg_compress_struct jpeg;
  jpeg_error_mgr errors;
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&jpeg, &buffer, &size);
  jpeg.image_width = width;
  jpeg.image_height = height;
  jpeg.input_components = 4;
  jpeg.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, quality, TRUE);
  if (progressive) jpeg_simple_progression(&jpeg);
  jpeg_start_compress(&jpeg, TRUE);
  while (jpeg.next_scanline < height) {
    auto* row = const_cast<JSAMPROW>(
        reinterpret_cast<const unsigned char*>(&pixels[size_t{jpeg.next_scanline} * width]));
    jpeg_write_scanlines(&jpeg, &row, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  std::vector<unsigned char> file(buffer, buffer + size);
  std::free(buffer);
  return file;
}

std::vector<unsigned char> MakeDds(uint32_t width, uint32_t height, uint32_t mipMapCount,
                                   const DdsPixelFormat& format, const std::vector<unsigned char>& levels,
                                   uint32_t caps2) {
  std::vector<unsigned char> out(128, 0);
  Put32(out, 0, 0x20534444);
  Put32(out, 4, 124);
  Put32(out, 8, 0x1007 | (mipMapCount > 1 ? 0x20000 : 0));
  Put32(out, 12, height);
  Put32(out, 16, width);
  Put32(out, 28, mipMapCount);
  Put32(out, 76, 32);
  Put32(out, 80, format.flags);
  Put32(out, 84, format.fourCc);
  Put32(out, 88, format.bitCount);
  for (int i = 0; i < 4; ++i) Put32(out, 92 + 4 * i, format.masks[i]);
  Put32(out, 108, 0x1000);
  Put32(out, 112, caps2);
  out.insert(out.end(), levels.begin(), levels.end());
  return out;
}

}  // namespace test_images
