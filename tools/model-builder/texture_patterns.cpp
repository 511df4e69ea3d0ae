#include "tools/model-builder/texture_patterns.h"

#include <algorithm>
#include <cmath>

namespace VL3D::ModelBuilder {
namespace {

constexpr uint32_t kEdge = kPatternEdge;
constexpr uint32_t kSkin = 0xFFE2B48Cu;
constexpr uint32_t kHair = 0xFF3A2818u;
constexpr uint32_t kShoe = 0xFF2A2420u;

// A fixed hash of a cell to 0..1.
float Noise(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Noise smoothed between cells of the given size, repeating across the edge.
float SmoothNoise(float x, float y, uint32_t cell, uint32_t seed) {
  const uint32_t cells = kEdge / cell;
  const float fx = x / static_cast<float>(cell), fy = y / static_cast<float>(cell);
  const auto x0 = static_cast<uint32_t>(std::floor(fx)), y0 = static_cast<uint32_t>(std::floor(fy));
  const float tx = fx - std::floor(fx), ty = fy - std::floor(fy);
  const auto at = [&](uint32_t cx, uint32_t cy) { return Noise(cx % cells, cy % cells, seed); };
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return top + (bottom - top) * ty;
}

uint32_t Channel(uint32_t colour, int shift) {
  return (colour >> shift) & 0xFF;
}

// a toward b by t (0..1), alpha from a.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  uint32_t out = a & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const float v =
        static_cast<float>(Channel(a, shift)) * (1 - t) + static_cast<float>(Channel(b, shift)) * t;
    out |= static_cast<uint32_t>(std::lround(v)) << shift;
  }
  return out;
}

// The colour's channels times the factor, alpha kept.
uint32_t Shade(uint32_t colour, float factor) {
  uint32_t out = colour & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const float v = std::clamp(static_cast<float>(Channel(colour, shift)) * factor, 0.0f, 255.0f);
    out |= static_cast<uint32_t>(std::lround(v)) << shift;
  }
  return out;
}

// Planks 16 pixels wide along x, each a shade between the colours, with
// grain lines, a dark seam between planks and a joint where boards meet.
uint32_t Wood(uint32_t x, uint32_t y, uint32_t a, uint32_t b) {
  const uint32_t plank = y / 16, inPlank = y % 16;
  const uint32_t base = Mix(a, b, Noise(plank, 0, 11));
  const float wave = 2.5f * SmoothNoise(static_cast<float>(x), static_cast<float>(y), 32, 12);
  const float grain = 0.5f + 0.5f * std::sin((static_cast<float>(inPlank) + wave) * 1.9f + plank);
  float factor = 0.88f + 0.16f * grain + 0.06f * (Noise(x, y, 13) - 0.5f);
  if (inPlank == 0) factor = 0.55f;
  if (x == (plank * 53 + 17) % kEdge) factor = 0.6f;
  return Shade(base, factor);
}

// Threads two pixels wide crossing over and under, each with its own tone.
uint32_t Fabric(uint32_t x, uint32_t y, uint32_t a, uint32_t b) {
  const uint32_t warp = x / 2, weft = y / 2;
  const bool over = ((warp + weft) & 1) != 0;
  const float thread = over ? Noise(warp, 0, 21) : Noise(0, weft, 22);
  const uint32_t base = Mix(a, b, over ? 0.15f : 0.45f);
  const bool edge = over ? (x % 2 == 1) : (y % 2 == 1);
  return Shade(base, (edge ? 0.86f : 1.0f) + 0.12f * (thread - 0.5f));
}

// Blades: streaks longer than wide, mixing the two colours, lighter tips.
uint32_t Grass(uint32_t x, uint32_t y, uint32_t a, uint32_t b) {
  const float patch = SmoothNoise(static_cast<float>(x), static_cast<float>(y), 16, 31);
  const float blade = Noise(x, (y + static_cast<uint32_t>(Noise(x, 0, 32) * 7)) / 5, 33);
  const uint32_t base = Mix(a, b, 0.35f * patch + 0.65f * blade);
  return Shade(base, 0.8f + 0.35f * blade);
}

uint32_t Plaster(uint32_t x, uint32_t y, uint32_t a) {
  const float mottle = SmoothNoise(static_cast<float>(x), static_cast<float>(y), 8, 41);
  return Shade(a, 0.93f + 0.1f * mottle + 0.03f * (Noise(x, y, 42) - 0.5f));
}

uint32_t Skin(uint32_t x, uint32_t y) {
  return Shade(kSkin, 0.97f + 0.06f * SmoothNoise(static_cast<float>(x), static_cast<float>(y), 8, 51));
}

// Hair, a little darker in strands.
uint32_t Hair(uint32_t x, uint32_t y) {
  return Shade(kHair, 0.85f + 0.3f * Noise(x, y / 3, 53));
}

// The avatar's atlas, by region (see the header).
uint32_t Avatar(uint32_t x, uint32_t y, uint32_t shirt, uint32_t trousers) {
  const uint32_t half = kEdge / 2, quarter = kEdge / 4;
  const uint32_t qx = x % half, qy = y % half, sx = x % quarter;
  if (y < half && x < quarter) {
    const uint32_t hairline = 22 + static_cast<uint32_t>(4 * Noise(sx / 2, 0, 52));
    return qy < hairline ? Hair(sx, qy) : Skin(sx, qy);
  }
  if (y < half && x < half) {
    // The back of the head: hair down to the nape.
    const uint32_t nape = 56 + static_cast<uint32_t>(3 * Noise(sx / 2, 0, 56));
    return qy < nape ? Hair(sx, qy) : Skin(sx, qy);
  }
  if (y < half) {
    if (qy < 6) return Shade(shirt, 0.7f);  // the collar
    const bool front = x < half + quarter;
    if (front && sx >= 14 && sx < 18 && qy % 12 == 8) return 0xFFF0F0F0u;  // buttons
    if (!front && qy == 18) return Shade(shirt, 0.8f);                     // the yoke's seam
    return Fabric(sx, qy, shirt, Shade(shirt, 0.6f));
  }
  if (x < half) {
    // Twill: diagonal lines, a seam down the middle.
    const float twill = ((qx + qy) % 4 == 0) ? 0.82f : 1.0f;
    const float seam = (qx == half / 2) ? 0.7f : 1.0f;
    return Shade(trousers, twill * seam * (0.95f + 0.1f * Noise(qx, qy, 54)));
  }
  return qy < half / 2 ? Skin(qx, qy) : Shade(kShoe, 0.9f + 0.2f * Noise(qx, qy, 55));
}

// The colour with its alpha times the factor (0..1).
uint32_t Fade(uint32_t colour, float factor) {
  const float alpha = static_cast<float>(colour >> 24) * std::clamp(factor, 0.0f, 1.0f);
  return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(std::lround(alpha)) << 24);
}

// The distance of a pixel's middle from the texture's middle, 1 at the
// middle of an edge.
float Radius(uint32_t x, uint32_t y) {
  const float h = static_cast<float>(kEdge) / 2.0f;
  const float dx = (static_cast<float>(x) + 0.5f - h) / h, dy = (static_cast<float>(y) + 0.5f - h) / h;
  return std::sqrt(dx * dx + dy * dy);
}

// A round band with soft edges, clear inside and out.
uint32_t Ring(uint32_t x, uint32_t y, uint32_t colour) {
  const float band = std::clamp(1.0f - std::fabs(Radius(x, y) - 0.8f) / 0.14f, 0.0f, 1.0f);
  return Fade(colour, band * band * (3.0f - 2.0f * band));
}

// A round spot, full in the middle and fading to nothing at the edge.
uint32_t Spot(uint32_t x, uint32_t y, uint32_t colour) {
  const float t = std::clamp(1.0f - Radius(x, y), 0.0f, 1.0f);
  return Fade(colour, t * t);
}

}  // namespace

bool KnownPattern(const std::string& name) {
  return name == "wood" || name == "fabric" || name == "grass" || name == "plaster" || name == "avatar" ||
         name == "ring" || name == "spot";
}

std::vector<uint32_t> PaintPattern(const std::string& name, uint32_t colour, uint32_t secondColour) {
  if (!KnownPattern(name)) return {};
  std::vector<uint32_t> pixels(size_t{kEdge} * kEdge);
  for (uint32_t y = 0; y < kEdge; ++y) {
    for (uint32_t x = 0; x < kEdge; ++x) {
      uint32_t& p = pixels[size_t{y} * kEdge + x];
      if (name == "wood") {
        p = Wood(x, y, colour, secondColour);
      } else if (name == "fabric") {
        p = Fabric(x, y, colour, secondColour);
      } else if (name == "grass") {
        p = Grass(x, y, colour, secondColour);
      } else if (name == "plaster") {
        p = Plaster(x, y, colour);
      } else if (name == "ring") {
        p = Ring(x, y, colour);
      } else if (name == "spot") {
        p = Spot(x, y, colour);
      } else {
        p = Avatar(x, y, colour, secondColour);
      }
    }
  }
  return pixels;
}

}  // namespace VL3D::ModelBuilder
