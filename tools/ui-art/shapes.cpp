/*
 * Builds signed distance shapes as closures over their parameters. The primitives are rounded
 * rectangles, circles, and straight and curved strokes; the combinators wrap other shapes to join,
 * cut, move or grow them. Nothing is evaluated until the canvas samples a shape at a pixel centre.
 */
#include "tools/ui-art/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv::art {

Shape RoundedRect(float left, float top, float right, float bottom, float radius) {
  const float cx = (left + right) / 2, cy = (top + bottom) / 2;
  // hx and hy are the half sizes of the inner box whose rounded outset is the shape. For 0..10
  // with radius 2, cx is 5 and hx is 3, and the centre (5, 5) gives -3 - 2 = -5.
  const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  return [=](float x, float y) {
    const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Shape Circle(float cx, float cy, float radius) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Shape Capsule(float x0, float y0, float x1, float y1, float halfWidth) {
  const float dx = x1 - x0, dy = y1 - y0;
  // The floor on the squared length turns a zero-length stroke into a circle around (x0, y0).
  const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
  return [=](float x, float y) {
    // t projects the point onto the segment and clamps it to the two ends, which is what makes the
    // ends round.
    const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0f, 1.0f);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - halfWidth;
  };
}

Shape Arc(float cx, float cy, float radius, float from, float to, float halfWidth) {
  constexpr float kTurn = 2 * std::numbers::pi_v<float>;
  const float span = to - from;
  return [=](float x, float y) {
    float angle = std::atan2(y - cy, x - cx) - from;
    // The angle is measured from `from` and wrapped into [0, 2π), so a sweep past 2π, such as
    // 0.85π to 2.25π, still works. A span of 2π or more covers the whole ring.
    angle -= kTurn * std::floor(angle / kTurn);
    if (angle <= span) return std::abs(std::hypot(x - cx, y - cy) - radius) - halfWidth;
    // Outside the arc's sweep: the nearer round end.
    const float ex0 = cx + radius * std::cos(from), ey0 = cy + radius * std::sin(from);
    const float ex1 = cx + radius * std::cos(to), ey1 = cy + radius * std::sin(to);
    return std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1)) - halfWidth;
  };
}

Shape Union(std::vector<Shape> shapes) {
  return [shapes = std::move(shapes)](float x, float y) {
    // With no shapes the union covers nothing, since 1e9 lies far outside every pixel.
    float d = 1e9f;
    for (const Shape& s : shapes) d = std::min(d, s(x, y));
    return d;
  };
}

Shape Subtract(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

// Sampling at the point shifted back moves the shape forward by (dx, dy).
Shape Moved(Shape shape, float dx, float dy) {
  return [shape = std::move(shape), dx, dy](float x, float y) { return shape(x - dx, y - dy); };
}

Shape Grown(Shape shape, float amount) {
  return [shape = std::move(shape), amount](float x, float y) { return shape(x, y) - amount; };
}

}  // namespace orv::art
