// Signed distance shapes for the canvas (pixels; negative inside).
#pragma once
#include <vector>

#include "tools/ui-art/canvas.h"

namespace orv::art {

// A rectangle from (left, top) to (right, bottom) with rounded corners.
Shape RoundedRect(float left, float top, float right, float bottom, float radius);
Shape Circle(float cx, float cy, float radius);
// A stroke of the given half width from (x0, y0) to (x1, y1) with round ends.
Shape Capsule(float x0, float y0, float x1, float y1, float halfWidth);
// A stroke along a circle's arc from angle `from` to `to` (radians, clockwise
// on screen from the positive x axis), round ends.
Shape Arc(float cx, float cy, float radius, float from, float to, float halfWidth);

Shape Union(std::vector<Shape> shapes);
// The part of `a` outside `b`.
Shape Subtract(Shape a, Shape b);
// The shape moved by (dx, dy).
Shape Moved(Shape shape, float dx, float dy);
// The shape grown (positive) or shrunk (negative) by `amount` pixels.
Shape Grown(Shape shape, float amount);

}  // namespace orv::art
