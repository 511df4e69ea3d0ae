// Small uncompressed textures for the demo content: 32-bit A8R8G8B8 DDS
// files of one colour or a checker of two, written field by field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VL3D::ModelBuilder {

// What a description asks of a texture file: one colour, or a checker of
// two in squares of 8 pixels, 0xAARRGGBB.
struct TextureFile {
  std::string fileName;  // as the texture record names it, relative to the model
  uint32_t colour = 0xFFFFFFFFu;
  uint32_t secondColour = 0xFFFFFFFFu;
  bool checker = false;
};

// A 64 x 64 DDS file of the texture.
std::vector<uint8_t> WriteDdsTexture(const TextureFile& texture);

}  // namespace VL3D::ModelBuilder
