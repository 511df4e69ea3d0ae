// Places rectangles into a fixed area row by row (shelves), the way the
// font's glyph atlas fills its pages: a rectangle goes on the first shelf
// with room and height enough, or opens a new shelf below the last one.
// Glyphs of one font have similar heights, so little space is lost.
#pragma once
#include <cstdint>
#include <vector>

namespace platform::gfx {

class ShelfPacker {
 public:
  // padding is kept free right of and below every rectangle.
  ShelfPacker(uint32_t width, uint32_t height, uint32_t padding = 1);

  // False when the rectangle does not fit any more.
  bool Place(uint32_t width, uint32_t height, uint32_t& x, uint32_t& y);

 private:
  struct Shelf {
    uint32_t y = 0;
    uint32_t height = 0;
    uint32_t used = 0;
  };

  uint32_t width_;
  uint32_t height_;
  uint32_t padding_;
  uint32_t nextShelfY_ = 0;
  std::vector<Shelf> shelves_;
};

}  // namespace platform::gfx
