// Small uncompressed textures for the demo content: 32-bit A8R8G8B8 DDS
// files of one colour, a checker of two or a pattern, written field by field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VL3D::ModelBuilder {

// What a description asks of a texture file: one colour, a checker of two
// in squares of 8 pixels, or a pattern painted in them, 0xAARRGGBB.
struct TextureFile {
  std::string fileName;  // as the texture record names it, relative to the model
  uint32_t colour = 0xFFFFFFFFu;
  uint32_t secondColour = 0xFFFFFFFFu;
  bool checker = false;
  std::string pattern;  // a name of texture_patterns.h, or empty
};

// A DDS file of the texture: 64 x 64 pixels, or a pattern's edge.
std::vector<uint8_t> WriteDdsTexture(const TextureFile& texture);

}  // namespace VL3D::ModelBuilder
