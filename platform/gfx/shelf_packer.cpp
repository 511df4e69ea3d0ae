#include "platform/gfx/shelf_packer.h"

namespace platform::gfx {

ShelfPacker::ShelfPacker(uint32_t width, uint32_t height, uint32_t padding)
    : width_(width), height_(height), padding_(padding) {}

bool ShelfPacker::Place(uint32_t width, uint32_t height, uint32_t& x, uint32_t& y) {
  const uint64_t w = uint64_t{width} + padding_;
  const uint64_t h = uint64_t{height} + padding_;
  if (w > width_ || h > height_) return false;
  // A shelf no more than a third taller than the rectangle keeps waste low.
  for (Shelf& shelf : shelves_) {
    if (h <= shelf.height && h * 4 >= uint64_t{shelf.height} * 3 && shelf.used + w <= width_) {
      x = shelf.used;
      y = shelf.y;
      shelf.used += static_cast<uint32_t>(w);
      return true;
    }
  }
  if (nextShelfY_ + h > height_) {
    // No room for a new shelf: take any shelf that still fits it.
    for (Shelf& shelf : shelves_) {
      if (h <= shelf.height && shelf.used + w <= width_) {
        x = shelf.used;
        y = shelf.y;
        shelf.used += static_cast<uint32_t>(w);
        return true;
      }
    }
    return false;
  }
  shelves_.push_back(Shelf{nextShelfY_, static_cast<uint32_t>(h), static_cast<uint32_t>(w)});
  x = 0;
  y = nextShelfY_;
  nextShelfY_ += static_cast<uint32_t>(h);
  return true;
}

}  // namespace platform::gfx
