// The look images of the demo content, made at build time: one row per
// image (file name, size, the nine-part inset a layout's clientborder should
// use, and the painter). Add a row to add an image.
#pragma once
#include <cstdint>
#include <span>

#include "tools/ui-art/canvas.h"

namespace orv::art {

struct ArtImage {
  const char* file;  // written as <folder>/<file>
  int32_t width;
  int32_t height;
  int32_t inset;  // nine-part inset on every side; 0 for a picture drawn whole
  void (*paint)(Canvas& canvas);
};

std::span<const ArtImage> ArtImages();

// The row of that file name, or null.
const ArtImage* FindArtImage(const char* file);

// Paints the row's image.
Canvas PaintArtImage(const ArtImage& image);

}  // namespace orv::art
