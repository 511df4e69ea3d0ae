/*
 * Encodes a PixelImage as a JPEG file. WriteJpegFile checks the picture, creates the file and
 * routes libpng's fatal errors to a longjmp. Compress then turns each row into packed RGB bytes
 * and feeds libjpeg one scanline at a time. Control always comes back to WriteJpegFile, which
 * destroys the compressor, closes the file and deletes it if either step failed.
 */
#include "platform/image/jpeg_writer.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace platform::image {
namespace {

struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// Kept apart from the function that holds the jump buffer, so no object
// with a destructor lives across setjmp.
bool Compress(jpeg_compress_struct& info, ErrorJump& error, const PixelImage& image, int32_t quality,
              std::FILE* file, std::vector<unsigned char>& row) {
  // Reached a second time, with a nonzero value, when libjpeg calls OnJpegError from any call
  // below; the caller then cleans up.
  if (setjmp(error.jump) != 0) return false;
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  // Three bytes a pixel in R, G, B order, matching how each row is filled below; alpha is dropped.
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const auto y = static_cast<int32_t>(info.next_scanline);
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      row[x * 3] = static_cast<unsigned char>(Red(p));
      row[x * 3 + 1] = static_cast<unsigned char>(Green(p));
      row[x * 3 + 2] = static_cast<unsigned char>(Blue(p));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

HRESULT WriteJpegFile(const PixelImage& image, const std::string& path, int32_t quality) {
  if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    return E_INVALIDARG;
  // The x flag makes fopen fail when the file already exists, so an existing file is never
  // overwritten.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) return E_FAIL;
  std::vector<unsigned char> row(static_cast<size_t>(image.width) * 3);
  jpeg_compress_struct info{};
  ErrorJump error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  const bool written = Compress(info, error, image, quality, file, row);
  jpeg_destroy_compress(&info);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    // A failed encode or close would leave a broken file behind, so it is deleted before E_FAIL is
    // returned.
    std::remove(path.c_str());
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace platform::image
