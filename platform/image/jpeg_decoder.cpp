#include "platform/image/jpeg_decoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform::image {

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return:
// it jumps back to the decoder, which then only tears down.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void Silence(j_common_ptr, int) {}

// A progressive file may hold any number of scans, each a pass over the
// whole image; hostile ones hold thousands. Beyond this many, refuse.
constexpr int kMaxScans = 500;

void LimitScans(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    JumpOut(info);
  }
}

void InfoFrom(const jpeg_decompress_struct& jpeg, ImageInfo& info) {
  info = ImageInfo{};
  info.width = jpeg.image_width;
  info.height = jpeg.image_height;
  info.format = gfx::kFormatX8R8G8B8;
  info.imageFileFormat = kFileJpg;
}

bool Readable(const jpeg_decompress_struct& jpeg) {
  const bool known = jpeg.jpeg_color_space == JCS_GRAYSCALE || jpeg.jpeg_color_space == JCS_YCbCr ||
                     jpeg.jpeg_color_space == JCS_RGB;
  return known && jpeg.image_width > 0 && jpeg.image_height > 0 && jpeg.image_width <= gfx::kMaxTextureSize &&
         jpeg.image_height <= gfx::kMaxTextureSize;
}

// Reads the header, and the pixels into level when it is not null. Nothing
// here may need a destructor between setjmp and the end: a longjmp skips them.
HRESULT Run(const unsigned char* data, size_t size, ImageInfo& info, ImageLevel* level) {
  jpeg_decompress_struct jpeg;
  ErrorJump errors;
  jpeg.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOut;
  errors.manager.emit_message = Silence;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&jpeg);
    return kInvalidData;
  }
  jpeg_create_decompress(&jpeg);
  jpeg_progress_mgr progress{};
  progress.progress_monitor = LimitScans;
  jpeg.progress = &progress;
  jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK || !Readable(jpeg)) {
    jpeg_destroy_decompress(&jpeg);
    return kInvalidData;
  }
  InfoFrom(jpeg, info);
  if (level) {
    jpeg.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&jpeg);
    while (jpeg.output_scanline < jpeg.output_height) {
      JSAMPROW row = level->bytes.data() + size_t{jpeg.output_scanline} * level->pitch;
      jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
  }
  jpeg_destroy_decompress(&jpeg);
  return S_OK;
}

}  // namespace

bool LooksLikeJpeg(const unsigned char* data, size_t size) {
  return data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

HRESULT ReadJpegInfo(const unsigned char* data, size_t size, ImageInfo& info) {
  if (!LooksLikeJpeg(data, size)) return kInvalidData;
  return Run(data, size, info, nullptr);
}

HRESULT DecodeJpeg(const unsigned char* data, size_t size, DecodedImage& image) {
  ImageInfo info;
  HRESULT hr = ReadJpegInfo(data, size, info);
  if (Failed(hr)) return hr;
  ImageLevel level = MakePixelLevel(info.width, info.height);
  hr = Run(data, size, info, &level);
  if (Failed(hr)) return hr;
  // X8: the fourth byte is whatever libjpeg wrote; make it the opaque alpha.
  for (size_t i = 3; i < level.bytes.size(); i += 4) level.bytes[i] = 0xFF;
  image.info = info;
  image.format = gfx::kFormatX8R8G8B8;
  image.levels.clear();
  image.levels.push_back(std::move(level));
  return S_OK;
}

}  // namespace platform::image
