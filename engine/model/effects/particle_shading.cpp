// A particle's look at its age: size, colour and texture cells from the
// emitter's three segments, and its head and tail quads turned to the view.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/model/effects/particle_controller.h"

namespace VL3D {

using namespace Effects;

namespace {

struct LifePoint {
  int a = 0;  // the segment run from (a to a + 1)
  float f = 0.0f;
};

// Up to the middle of life (inclusive) from segment 0 to 1, then from 1 to
// 2. A middle of 0 starts in the second half; a second half of no length
// holds at its end.
LifePoint PointOfLife(float age, float middle, float lifespan) {
  LifePoint point;
  if (middle > 0.0f && age <= middle) {
    point.f = age / middle;
  } else {
    point.a = 1;
    const float span = lifespan - middle;
    point.f = span > 0.0f ? (age - middle) / span : 1.0f;
  }
  point.f = std::clamp(std::isnan(point.f) ? 0.0f : point.f, 0.0f, 1.0f);
  return point;
}

float Lerp(float a, float b, float f) {
  return a + (b - a) * f;
}

struct Cell {
  float u = 0.0f;
  float v = 0.0f;
};

// The cell of an interval (start, end, repeat) at f, rounded to the nearest.
Cell IntervalCell(const std::array<uint32_t, 3>& interval, float f, uint32_t columns, uint32_t rows) {
  const double run = double(interval[2]) * f;
  const double fraction = run - std::floor(run);
  const double at = double(interval[0]) + (double(interval[1]) - double(interval[0])) * fraction;
  const uint64_t cell = static_cast<uint64_t>(std::llround(std::max(at, 0.0)));
  return {static_cast<float>(cell % columns) / float(columns),
          static_cast<float>(cell / columns) / float(rows)};
}

void SetQuad(Quad& quad, const Vector3 (&corners)[4], const Cell& cell, float du, float dv, uint32_t colour) {
  const float u[4] = {cell.u, cell.u, cell.u + du, cell.u + du};
  const float v[4] = {cell.v + dv, cell.v, cell.v, cell.v + dv};
  for (int k = 0; k < 4; ++k) {
    quad.vertex[k].position = corners[k];
    quad.vertex[k].weight = 1.0f;
    quad.vertex[k].colour = colour;
    quad.vertex[k].u = u[k];
    quad.vertex[k].v = v[k];
  }
}

Matrix Frame(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& at) {
  Matrix m;
  const Vector3 rows[4] = {x, y, z, at};
  for (int r = 0; r < 4; ++r) {
    m.m[r][0] = rows[r].x;
    m.m[r][1] = rows[r].y;
    m.m[r][2] = rows[r].z;
    m.m[r][3] = r == 3 ? 1.0f : 0.0f;
  }
  return m;
}

Vector3 NormalizedOr(const Vector3& v, const Vector3& fallback) {
  const Vector3 n = Vec3Normalize(v);
  return n == Vector3{} || !std::isfinite(n.x + n.y + n.z) ? fallback : n;
}

// A frame whose z axis points from the view position through the particle,
// x to the right and y up as the viewer sees them.
Matrix HeadFrame(const Vector3& position, const Vector3& viewPosition) {
  const Vector3 forward = NormalizedOr(position - viewPosition, {0.0f, 0.0f, 1.0f});
  const Vector3 right = NormalizedOr(Vec3Cross({0.0f, 1.0f, 0.0f}, forward), {1.0f, 0.0f, 0.0f});
  return Frame(right, Vec3Cross(forward, right), forward, position);
}

// A frame whose x axis runs along the direction and whose y axis is turned
// about it so that the xy plane faces the view position.
Matrix TailFrame(const Particle& p, const Vector3& viewPosition) {
  const Vector3 along = NormalizedOr(p.direction, {0.0f, 1.0f, 0.0f});
  const Vector3 toView = viewPosition - p.position;
  const Vector3 across = NormalizedOr(Vec3Cross(along, toView), p.side);
  return Frame(along, across, Vec3Cross(along, across), p.position);
}

}  // namespace

void CVLParticleController::Shade(int32_t index, const Vector3& viewPosition) {
  Particle& p = particles_[size_t(index)];
  const Qmx::ParticleEmitterData& data = emitter_->data;
  const LifePoint life = PointOfLife(p.age, middle_, lifespan_);
  const int a = life.a;
  const int b = a + 1;
  const float f = life.f;
  const float scaling[3] = {data.segmentScaling.x, data.segmentScaling.y, data.segmentScaling.z};
  p.size = 2.0f * Lerp(scaling[a], scaling[b], f);
  const float alpha = Lerp(data.segmentAlphas[a], data.segmentAlphas[b], f);
  const Vector3 colour = Vec3Lerp(data.segmentColors[a], data.segmentColors[b], f);
  p.colour = PackColour(alpha, colour.x * 255.0f, colour.y * 255.0f, colour.z * 255.0f);

  const float du = 1.0f / float(columns_);
  const float dv = 1.0f / float(rows_);
  const float h = p.size / 2.0f;
  if (headOn_) {
    p.head = HeadFrame(p.position, viewPosition);
    const float r = h * 1.41421356f;
    const Vector3 square[4] = {{-h, -h, 0.0f}, {-h, h, 0.0f}, {h, h, 0.0f}, {h, -h, 0.0f}};
    const Vector3 diamond[4] = {{0.0f, -r, 0.0f}, {-r, 0.0f, 0.0f}, {0.0f, r, 0.0f}, {r, 0.0f, 0.0f}};
    SetQuad(heads_[size_t(index)], xyQuad_ ? diamond : square,
            IntervalCell(data.headIntervals, f, columns_, rows_), du, dv, p.colour);
  }
  if (tailOn_) {
    p.tail = TailFrame(p, viewPosition);
    const float length = tailLength_ * p.speed;
    const Vector3 strip[4] = {{-length, -h, 0.0f}, {-length, h, 0.0f}, {0.0f, h, 0.0f}, {0.0f, -h, 0.0f}};
    SetQuad(tails_[size_t(index)], strip, IntervalCell(data.tailIntervals, f, columns_, rows_), du, dv,
            p.colour);
  }
}

}  // namespace VL3D
