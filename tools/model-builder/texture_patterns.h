// Patterns the demo's textures are painted in, so a surface reads as what
// it is: planks of wood, woven fabric, grass, plaster, and the avatar's
// skin and clothes. Each is painted from the description's colours with a
// fixed pseudo-random noise, so a build always writes the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VL3D::ModelBuilder {

// The edge of a patterned texture, in pixels.
inline constexpr uint32_t kPatternEdge = 128;

bool KnownPattern(const std::string& name);

// kPatternEdge x kPatternEdge pixels, 0xAARRGGBB, rows from the top; empty
// for a name KnownPattern refuses.
//   wood    planks along x in shades between the two colours, with grain and seams
//   fabric  a weave of threads of the first colour, shaded toward the second
//   grass   blades mixing the two colours
//   plaster the first colour, faintly mottled
//   avatar  an atlas of four quarters: top left a head (hair over skin), top
//           right a shirt of the first colour, bottom left trousers of the
//           second, bottom right skin over shoes (the description's boxes
//           pick their quarter with "uv")
std::vector<uint32_t> PaintPattern(const std::string& name, uint32_t colour, uint32_t secondColour);

}  // namespace VL3D::ModelBuilder
