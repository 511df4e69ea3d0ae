/*
 * Builds image files in memory for the image tests. PNG and JPEG are made by encoding arrays of
 * 0xAARRGGBB pixels with libpng's simplified API and with libjpeg. DDS, TGA and BMP are made by
 * writing each header field byte by byte in front of a body the caller supplies. No function
 * checks that the body agrees with the header, so tests can also build the cut or inconsistent
 * files the readers must refuse.
 */
#include "tests/platform/image/image_files.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace test_images {

namespace {

// The value is written low byte first. `out` must already hold at + 4 bytes, since it is indexed
// and not grown.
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
  // Each pixel is unpacked as 0xAARRGGBB, and only the channels the requested PNG format stores
  // are kept.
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
      // The palette is built in order of first appearance, and each pixel stores the index of its
      // colour's first entry.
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
        // Any other format falls back to BGRA, and image.format is overwritten so that the
        // declared layout matches the bytes.
        buffer.insert(buffer.end(), {b, g, r, a});
        image.format = PNG_FORMAT_BGRA;
        break;
    }
  }
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  const void* map = colormap.empty() ? nullptr : colormap.data();
  png_alloc_size_t size = 0;
  // The first call passes no buffer and only learns the size needed; the second writes the file,
  // and the resize trims it to the size actually written.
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
  // Rows are read straight from the uint32_t array, 4 bytes per pixel. On a little-endian host
  // these bytes lie as blue, green, red, alpha, which JCS_EXT_BGRX reads with the fourth byte
  // ignored.
  jpeg.input_components = 4;
  jpeg.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, quality, TRUE);
  // Simple progression makes the output a progressive JPEG instead of a baseline one.
  if (progressive) jpeg_simple_progression(&jpeg);
  jpeg_start_compress(&jpeg, TRUE);
  while (jpeg.next_scanline < height) {
    // libjpeg's row type is non-const, hence the const_cast over the caller's pixels.
    auto* row = const_cast<JSAMPROW>(
        reinterpret_cast<const unsigned char*>(&pixels[size_t{jpeg.next_scanline} * width]));
    jpeg_write_scanlines(&jpeg, &row, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  std::vector<unsigned char> file(buffer, buffer + size);
  // jpeg_mem_dest allocated the output with malloc, so it is copied into the vector and then
  // freed.
  std::free(buffer);
  return file;
}

std::vector<unsigned char> MakeDds(uint32_t width, uint32_t height, uint32_t mipMapCount,
                                   const DdsPixelFormat& format, const std::vector<unsigned char>& levels,
                                   uint32_t caps2) {
  // The DDS file starts with a 128-byte block: a 4-byte magic, then a 124-byte header whose fields
  // sit at fixed offsets. Fields not set here stay zero.
  std::vector<unsigned char> out(128, 0);
  Put32(out, 0, 0x20534444);
  Put32(out, 4, 124);
  // An extra flag bit is set only when more than one mip level is declared.
  Put32(out, 8, 0x1007 | (mipMapCount > 1 ? 0x20000 : 0));
  Put32(out, 12, height);
  Put32(out, 16, width);
  Put32(out, 28, mipMapCount);
  // The pixel-format structure is declared as 32 bytes long; its flags, fourCC, bit count and four
  // masks follow.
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

std::vector<unsigned char> MakeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth,
                                   uint8_t descriptor, const std::vector<unsigned char>& body,
                                   uint16_t mapFirst, uint16_t mapLength, uint8_t mapEntryBits) {
  // The TGA header is 18 bytes. The ID length stays 0, so the optional map and the body follow
  // directly. Byte 1 marks a colour map whenever mapLength is non-zero, and all 16-bit fields are
  // written low byte first.
  std::vector<unsigned char> out(18, 0);
  out[1] = mapLength > 0 ? 1 : 0;
  out[2] = type;
  out[3] = static_cast<unsigned char>(mapFirst);
  out[4] = static_cast<unsigned char>(mapFirst >> 8);
  out[5] = static_cast<unsigned char>(mapLength);
  out[6] = static_cast<unsigned char>(mapLength >> 8);
  out[7] = mapEntryBits;
  out[12] = static_cast<unsigned char>(width);
  out[13] = static_cast<unsigned char>(width >> 8);
  out[14] = static_cast<unsigned char>(height);
  out[15] = static_cast<unsigned char>(height >> 8);
  out[16] = depth;
  out[17] = descriptor;
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<unsigned char> MakeBmp(uint32_t headerSize, int32_t width, int32_t height, uint16_t bits,
                                   uint32_t compression, const std::vector<uint32_t>& masks,
                                   const std::vector<unsigned char>& palette,
                                   const std::vector<unsigned char>& rows) {
  // Masks are written after the header only when the header is 40 bytes long. At 56 bytes the
  // masks fall inside the header, at offsets 54 to 69. For example, a 40-byte header with 3 masks
  // puts 14 + 40 + 12 = 66 bytes before the palette.
  const size_t maskBytes = headerSize == 40 ? masks.size() * 4 : 0;
  std::vector<unsigned char> out(14 + headerSize + maskBytes, 0);
  out[0] = 'B';
  out[1] = 'M';
  // The pixel rows start after the file header, info header, masks and palette, and the file size
  // field at offset 2 adds the rows to that.
  const size_t pixelOffset = out.size() + palette.size();
  Put32(out, 2, static_cast<uint32_t>(pixelOffset + rows.size()));
  Put32(out, 10, static_cast<uint32_t>(pixelOffset));
  Put32(out, 14, headerSize);
  // The 12-byte core header holds 16-bit width and height, planes at 22 and bits at 24. No
  // compression or masks are written into it.
  if (headerSize == 12) {
    out[18] = static_cast<unsigned char>(width);
    out[19] = static_cast<unsigned char>(width >> 8);
    out[20] = static_cast<unsigned char>(height);
    out[21] = static_cast<unsigned char>(height >> 8);
    out[22] = 1;
    out[24] = static_cast<unsigned char>(bits);
  } else {
    Put32(out, 18, static_cast<uint32_t>(width));
    Put32(out, 22, static_cast<uint32_t>(height));
    out[26] = 1;
    out[28] = static_cast<unsigned char>(bits);
    Put32(out, 30, compression);
    // The colours-used count is the palette's byte length divided by the 4 bytes of each entry.
    Put32(out, 46, static_cast<uint32_t>(palette.size() / 4));
    for (size_t i = 0; i < masks.size(); ++i) Put32(out, 54 + 4 * i, masks[i]);
  }
  out.insert(out.end(), palette.begin(), palette.end());
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

}  // namespace test_images
