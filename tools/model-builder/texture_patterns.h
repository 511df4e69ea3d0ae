// Patterns the demo's textures are painted in, so a surface reads as what
// it is: planks of wood, woven fabric, grass, plaster, the avatar's skin
// and clothes, and the round shapes of markers and sparks. Each is painted
// from the description's colours with a fixed pseudo-random noise, so a
// build always writes the same bytes.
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
//   avatar  an atlas of regions: across the top half, each a quarter of
//           the width wide, the face (hair over skin), the back of the head
//           (hair down to the nape), the shirt's front (the first colour,
//           buttons down the middle) and its back (a seam across the
//           shoulders); the bottom left quarter trousers of the second
//           colour, the bottom right skin over shoes (the description's
//           boxes pick their region with "uv")
//   ring    a round band of the first colour with soft edges, clear inside
//           and out
//   spot    a round spot of the first colour fading from the middle to the
//           edge
std::vector<uint32_t> PaintPattern(const std::string& name, uint32_t colour, uint32_t secondColour);

}  // namespace VL3D::ModelBuilder
