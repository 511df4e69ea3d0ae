// GIF files written by the tests: a logical screen, optional global table,
// images with optional local tables, graphic control, interlacing and
// extensions, LZW-coded by an encoder of our own. Raw bytes can be appended
// to make broken files.
#pragma once
#include <cstdint>
#include <vector>

namespace gif_test {

struct GifImage {
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  // width x height indexes, rows from the top (written interlaced when asked).
  std::vector<uint8_t> indexes;
  bool interlaced = false;
  // 0xRRGGBB colours; empty for none. Padded to a power of two when written.
  std::vector<uint32_t> localTable;
  // The graphic control extension before the image, when hasControl.
  bool hasControl = false;
  uint32_t disposal = 0;
  bool transparent = false;
  uint8_t transparentIndex = 0;
  uint16_t delay = 0;
  // 0: the smallest that holds every index (at least 2).
  uint32_t minCodeSize = 0;
};

class GifBuilder {
 public:
  GifBuilder(uint16_t width, uint16_t height) : width_(width), height_(height) {}

  GifBuilder& GlobalTable(std::vector<uint32_t> colours, uint8_t background = 0);
  GifBuilder& Image(const GifImage& image);
  GifBuilder& Comment(const std::vector<uint8_t>& text);
  GifBuilder& Raw(const std::vector<uint8_t>& bytes);
  // The file, with the trailer when asked.
  std::vector<uint8_t> Build(bool trailer = true) const;

 private:
  uint16_t width_;
  uint16_t height_;
  std::vector<uint32_t> global_;
  uint8_t background_ = 0;
  std::vector<uint8_t> body_;
};

// The LZW data of indexes as sub-blocks with their terminator.
std::vector<uint8_t> EncodeLzw(const std::vector<uint8_t>& indexes, uint32_t minCodeSize);

// width x height indexes in the order an interlaced image stores its rows.
std::vector<uint8_t> InterlaceRows(const std::vector<uint8_t>& indexes, uint32_t width, uint32_t height);

}  // namespace gif_test
