// A floating-point RGBA picture the look images are painted on: shapes are
// given as signed distance functions (negative inside, in pixels), so every
// edge is anti-aliased by its distance and soft shadows and rims come from
// the same function.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/types.h"

namespace orv::art {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with an alpha from 0 to 1.
Rgba Hex(uint32_t rgb, float alpha = 1.0f);
Rgba Mix(const Rgba& a, const Rgba& b, float t);

// Signed distance of the pixel centre (x + 0.5, y + 0.5) from a shape's edge.
using Shape = std::function<float(float x, float y)>;
// The colour of a shape at a point.
using Paint = std::function<Rgba(float x, float y)>;

class Canvas {
 public:
  Canvas(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const Rgba& At(int32_t x, int32_t y) const { return pixels_[Index(x, y)]; }

  // Composites the paint over the picture where the shape covers it, with a
  // one-pixel anti-aliased edge, scaled by opacity.
  void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
  // A soft shadow or glow: coverage falls off over `blur` pixels outside
  // the shape's edge.
  void Soften(const Shape& shape, const Rgba& color, float blur);
  // A band `width` pixels wide just inside the shape's edge (a rim or an
  // inner highlight), painted with the paint.
  void Rim(const Shape& shape, float width, const Paint& paint);

  // 8-bit ARGB, straight alpha, for the PNG writer.
  platform::gfx::Image ToImage() const;

 private:
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * width_ + x; }
  void Blend(int32_t x, int32_t y, const Rgba& color, float coverage);

  int32_t width_;
  int32_t height_;
  std::vector<Rgba> pixels_;
};

// Paints: one colour, and linear gradients from top to bottom or left to right.
Paint Solid(const Rgba& color);
Paint VerticalGradient(float top, const Rgba& from, float bottom, const Rgba& to);
Paint HorizontalGradient(float left, const Rgba& from, float right, const Rgba& to);
// A radial glow from centre (cx, cy): `inner` at the centre fading to `outer`
// at the radius.
Paint RadialGradient(float cx, float cy, float radius, const Rgba& inner, const Rgba& outer);

}  // namespace orv::art
