#include "tools/ui-art/brand_art.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/ui-art/shapes.h"

namespace orv::art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Shape Everywhere() {
  return [](float, float) { return -1.0f; };
}

// The product name in strokes on a baseline: x-height 26, cap height 36.
// Each letter adds its strokes at the pen position and moves the pen on.
Shape Wordmark(float x, float baseline, float stroke) {
  const float top = baseline - 26, mid = baseline - 13;
  std::vector<Shape> strokes;
  // O
  strokes.push_back(Arc(x + 17, baseline - 18, 15, 0, 2 * kPi, stroke));
  x += 42;
  // r: stem and shoulder
  strokes.push_back(Capsule(x + 3, top, x + 3, baseline, stroke));
  strokes.push_back(Arc(x + 13, top + 10, 10, kPi, 1.65f * kPi, stroke));
  x += 22;
  // v
  strokes.push_back(Capsule(x + 2, top, x + 12, baseline, stroke));
  strokes.push_back(Capsule(x + 12, baseline, x + 22, top, stroke));
  x += 29;
  // i: stem and dot
  strokes.push_back(Capsule(x + 3, top, x + 3, baseline, stroke));
  strokes.push_back(Circle(x + 3, top - 9, stroke + 0.3f));
  x += 12;
  // n: stem, arch and right stem
  strokes.push_back(Capsule(x + 3, top, x + 3, baseline, stroke));
  strokes.push_back(Arc(x + 13, top + 10, 10, kPi, 2 * kPi, stroke));
  strokes.push_back(Capsule(x + 23, top + 10, x + 23, baseline, stroke));
  x += 32;
  // e: bar and open bowl
  strokes.push_back(Capsule(x + 1.5f, mid, x + 24.5f, mid, stroke * 0.85f));
  strokes.push_back(Arc(x + 13, mid, 11.5f, 0.3f * kPi, 2 * kPi, stroke));
  return Union(std::move(strokes));
}

void PaintEmblem(Canvas& c, float cx, float cy, float r) {
  Shape orb = Circle(cx, cy, r);
  c.Soften(orb, Hex(0x3DA0FF, 0.35f), 9.0f);
  c.Fill(orb, RadialGradient(cx - r * 0.35f, cy - r * 0.4f, r * 1.5f, Hex(0x9BE9FF), Hex(0x1446A8)));
  c.Rim(orb, 1.5f, VerticalGradient(cy - r, Hex(0xD8F4FF, 0.5f), cy + r, Hex(0x0B2A6A, 0.8f)));
  // A soft highlight on the upper left.
  Shape shine = Circle(cx - r * 0.3f, cy - r * 0.38f, r * 0.32f);
  c.Soften(shine, Hex(0xFFFFFF, 0.45f), r * 0.3f);
  // An orbit around the orb with a small moon at its end.
  const float orbit = r + 6, from = 0.85f * kPi, to = 2.25f * kPi;
  c.Fill(Arc(cx, cy, orbit, from, to, 1.4f),
         HorizontalGradient(cx - orbit, Hex(0xBFE6FF, 0.15f), cx + orbit, Hex(0xE6F6FF, 0.95f)));
  Shape moon = Circle(cx + orbit * std::cos(to), cy + orbit * std::sin(to), 3.4f);
  c.Soften(moon, Hex(0xBFE6FF, 0.6f), 3.0f);
  c.Fill(moon, Solid(Hex(0xFFFFFF)));
}

// A small deterministic generator for the backdrop's stars.
uint32_t NextRandom(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

}  // namespace

void PaintLogo(Canvas& c) {
  const float h = static_cast<float>(c.Height());
  PaintEmblem(c, 38, h / 2, 22);
  Shape name = Wordmark(80, 57, 3.4f);
  c.Soften(Moved(name, 1.5f, 2.5f), Hex(0x000000, 0.55f), 3.5f);
  c.Fill(name, VerticalGradient(20, Hex(0xFFFFFF), 60, Hex(0x9CCBFF)));
  c.Rim(name, 1, VerticalGradient(20, Hex(0xFFFFFF, 0.0f), 60, Hex(0x0D2A55, 0.45f)));
}

void PaintLoginBackdrop(Canvas& c) {
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  c.Fill(Everywhere(), VerticalGradient(0, Hex(0x1A2C52), h, Hex(0x090F20)));
  c.Fill(Everywhere(),
         RadialGradient(w / 2, h * 0.18f, w * 0.75f, Hex(0x3A8CE8, 0.40f), Hex(0x3A8CE8, 0.0f)));
  c.Fill(Everywhere(), RadialGradient(w, h, w * 0.9f, Hex(0x7A4FD0, 0.28f), Hex(0x7A4FD0, 0.0f)));
  // Two faint horizon curves.
  c.Fill(Arc(w / 2, h * 2.1f, h * 1.75f, 1.2f * kPi, 1.8f * kPi, 0.7f), Solid(Hex(0xA8CCFF, 0.10f)));
  c.Fill(Arc(w / 2, h * 2.1f, h * 1.80f, 1.2f * kPi, 1.8f * kPi, 0.5f), Solid(Hex(0xA8CCFF, 0.06f)));
  uint32_t seed = 20261212u;
  for (int i = 0; i < 70; ++i) {
    const float x = static_cast<float>(NextRandom(seed) % c.Width());
    const float y = static_cast<float>(NextRandom(seed) % (c.Height() / 2));
    const float glow = 0.15f + (NextRandom(seed) % 100) / 200.0f;
    c.Fill(Circle(x, y, 0.6f), Solid(Hex(0xDDEBFF, glow)));
  }
}

}  // namespace orv::art
