/*
 * Paints on a grid of floating-point, straight-alpha pixels by sampling each shape's signed
 * distance at every pixel centre. Fill, Soften and Rim each turn that distance into a coverage and
 * pass it to Blend, which composites one colour over the pixel. Paints are functions of the point,
 * so gradients are evaluated per pixel. ToImage converts the result to 8-bit ARGB at the end.
 */
#include "tools/ui-art/canvas.h"

#include <algorithm>
#include <cmath>

namespace orv::art {

namespace {

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Coverage of a pixel by a shape whose edge is at distance d (one pixel of
// anti-aliasing centred on the edge).
float EdgeCoverage(float d) {
  // d = -0.5 gives 1, d = 0 gives 0.5, and d = 0.5 gives 0.
  return Clamp01(0.5f - d);
}

uint32_t ToByte(float v) {
  return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f));
}

}  // namespace

// Each byte becomes a channel from 0 to 1: Hex(0xFF8000) gives r 1, g about 0.5 and b 0.
Rgba Hex(uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  // Clamping t holds a gradient at its end colours beyond its two ends.
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int32_t width, int32_t height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

void Canvas::Blend(int32_t x, int32_t y, const Rgba& color, float coverage) {
  const float sa = Clamp01(color.a * coverage);
  // Returning early also keeps outA above zero for the division below.
  if (sa <= 0.0f) return;
  Rgba& d = pixels_[Index(x, y)];
  // This is source-over with straight alpha: sa 0.5 over an opaque pixel gives outA 1, with each
  // channel half old and half new.
  const float outA = sa + d.a * (1.0f - sa);
  auto channel = [&](float s, float dst) { return (s * sa + dst * d.a * (1.0f - sa)) / outA; };
  d = {channel(color.r, d.r), channel(color.g, d.g), channel(color.b, d.b), outA};
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity) {
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Every call visits every pixel, whatever the shape's size.
      const float coverage = EdgeCoverage(shape(px, py)) * opacity;
      if (coverage > 0.0f) Blend(x, y, paint(px, py), coverage);
    }
  }
}

void Canvas::Soften(const Shape& shape, const Rgba& color, float blur) {
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      const float d = shape(x + 0.5f, y + 0.5f);
      const float t = Clamp01(1.0f - d / blur);
      // t is 1 inside the shape and falls to 0 at blur pixels outside it. The smoothstep
      // t*t*(3-2t) softens both ends, so t 0.5 still gives coverage 0.5.
      if (t > 0.0f) Blend(x, y, color, t * t * (3.0f - 2.0f * t));
    }
  }
}

void Canvas::Rim(const Shape& shape, float width, const Paint& paint) {
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float d = shape(px, py);
      // The second term fades the band out at width pixels inside the edge: with width 1, d -0.5
      // gives full coverage and d -1.5 gives none.
      const float coverage = std::min(EdgeCoverage(d), Clamp01(width + 0.5f + d));
      if (coverage > 0.0f) Blend(x, y, paint(px, py), coverage);
    }
  }
}

platform::gfx::Image Canvas::ToImage() const {
  platform::gfx::Image image;
  image.width = static_cast<uint32_t>(width_);
  image.height = static_cast<uint32_t>(height_);
  image.pixels.reserve(pixels_.size());
  for (const Rgba& p : pixels_) {
    // Each channel is clamped and rounded to a byte, then packed as alpha, red, green and blue
    // from the high byte down.
    image.pixels.push_back(ToByte(p.a) << 24 | ToByte(p.r) << 16 | ToByte(p.g) << 8 | ToByte(p.b));
  }
  return image;
}

Paint Solid(const Rgba& color) {
  return [color](float, float) { return color; };
}

Paint VerticalGradient(float top, const Rgba& from, float bottom, const Rgba& to) {
  // The 1e-3 floor on the span keeps top == bottom from dividing by zero.
  return [=](float, float y) { return Mix(from, to, (y - top) / std::max(bottom - top, 1e-3f)); };
}

Paint HorizontalGradient(float left, const Rgba& from, float right, const Rgba& to) {
  return [=](float x, float) { return Mix(from, to, (x - left) / std::max(right - left, 1e-3f)); };
}

Paint RadialGradient(float cx, float cy, float radius, const Rgba& inner, const Rgba& outer) {
  return [=](float x, float y) { return Mix(inner, outer, std::hypot(x - cx, y - cy) / radius); };
}

}  // namespace orv::art
