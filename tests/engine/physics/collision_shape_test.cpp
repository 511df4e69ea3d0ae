/*
 * Tests PlaceCollisionShape, which turns a collision shape record and a bone matrix into a pose
 * plus a shape description. The first test checks where the shape's points land in the world
 * through Transform(pose, point), and its sizes. The second checks that degenerate records or
 * bones produce no shape at all.
 */
#include "engine/physics/collision_shape.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/physics/shape_model.h"

namespace {

using physics_test::Bone;
using physics_test::Identity;
using physics_test::Matrix;
using platform::physics::ShapeKind;
using platform::physics::Vec3;
using VL3D::Vector3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The corners may be given in either order.
VL3D::CollisionShapeRecord Box(const Vector3& a, const Vector3& b) {
  VL3D::CollisionShapeRecord r;
  r.type = VL3D::kCollisionBox;
  r.point = a;
  r.corner = b;
  return r;
}

// Height is only used by cylinders.
VL3D::CollisionShapeRecord Round(uint32_t type, const Vector3& point, float radius, float height = 0.0f) {
  VL3D::CollisionShapeRecord r;
  r.type = type;
  r.point = point;
  r.radius = radius;
  r.height = height;
  return r;
}

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(CollisionShape, SizesCountByMagnitudeAndTakeTheBonesScale) {
  struct Case {
    const char* what;
    VL3D::CollisionShapeRecord record;
    Matrix bone;
    ShapeKind kind;
    Vec3 center;  // box and sphere
    Vec3 half;    // box
    float radius;
    Vec3 start;  // cylinder
    Vec3 end;
  };
  const Case cases[] = {
      {"box", Box({-1, -2, -3}, {3, 2, 1}), Identity(), ShapeKind::kBox, {1, 0, -1}, {2, 2, 2}, 0, {}, {}},
      {"box corners swapped",
       Box({3, 2, 1}, {-1, -2, -3}),
       Identity(),
       ShapeKind::kBox,
       {1, 0, -1},
       {2, 2, 2},
       0,
       {},
       {}},
      {"box scaled",
       Box({0, 0, 0}, {2, 2, 2}),
       Bone(0, {0, 0, 0}, {2, 3, 4}),
       ShapeKind::kBox,
       {2, 3, 4},
       {2, 3, 4},
       0,
       {},
       {}},
      {"box mirrored",
       Box({0, 0, 0}, {2, 2, 2}),
       Bone(0, {0, 0, 0}, {1, 1, -1}),
       ShapeKind::kBox,
       {1, 1, -1},
       {1, 1, 1},
       0,
       {},
       {}},
      {"sphere negative radius",
       Round(VL3D::kCollisionSphere, {1, 2, 3}, -5),
       Identity(),
       ShapeKind::kSphere,
       {1, 2, 3},
       {},
       5,
       {},
       {}},
      {"sphere scaled",
       Round(VL3D::kCollisionSphere, {1, 0, 0}, 5),
       Bone(0, {0, 0, 0}, {2, 3, 1}),
       ShapeKind::kSphere,
       {2, 0, 0},
       {},
       15,
       {},
       {}},
      {"unknown type is a sphere", Round(7, {0, 0, 0}, 4), Identity(), ShapeKind::kSphere, {}, {}, 4, {}, {}},
      {"cylinder",
       Round(VL3D::kCollisionCylinder, {1, 2, 3}, 5, 10),
       Identity(),
       ShapeKind::kCylinder,
       {},
       {},
       5,
       {1, 2, 3},
       {1, 12, 3}},
      {"cylinder downward, scaled",
       Round(VL3D::kCollisionCylinder, {0, 0, 0}, -5, -10),
       Bone(0, {0, 0, 0}, {3, 2, 1}),
       ShapeKind::kCylinder,
       {},
       {},
       15,
       {0, 0, 0},
       {0, -20, 0}},
  };
  for (const Case& c : cases) {
    const auto placed = VL3D::PlaceCollisionShape(c.record, &c.bone);
    ASSERT_TRUE(placed.has_value()) << c.what;
    const platform::physics::ShapeDesc& shape = placed->shape;
    ASSERT_EQ(shape.kind, c.kind) << c.what;
    // Where the shape's points land in the world.
    switch (c.kind) {
      case ShapeKind::kBox:
        ExpectNear(Transform(placed->pose, shape.center), c.center, c.what);
        ExpectNear(shape.halfExtents, c.half, c.what);
        break;
      case ShapeKind::kSphere:
        ExpectNear(Transform(placed->pose, shape.center), c.center, c.what);
        EXPECT_NEAR(shape.radius, c.radius, 1e-4f) << c.what;
        break;
      default:
        ExpectNear(Transform(placed->pose, shape.start), c.start, c.what);
        ExpectNear(Transform(placed->pose, shape.end), c.end, c.what);
        EXPECT_NEAR(shape.radius, c.radius, 1e-4f) << c.what;
        break;
    }
  }
}

TEST(CollisionShape, DegenerateShapesAndBonesAreSkipped) {
  const Matrix flat = Bone(0, {0, 0, 0}, {1, 0, 1});
  Matrix broken = Identity();
  // A NaN in the translation row.
  broken.m[3][0] = kNaN;
  Matrix faraway = Identity();
  faraway.m[3][1] = 1.0e30f;  // a place the world cannot hold
  struct Case {
    const char* what;
    VL3D::CollisionShapeRecord record;
    const Matrix* bone;
  };
  const Matrix identity = Identity();
  const Case cases[] = {
      {"no bone matrix", Box({0, 0, 0}, {1, 1, 1}), nullptr},
      {"flat box", Box({0, 0, 0}, {1, 0, 1}), &identity},
      {"NaN corner", Box({0, kNaN, 0}, {1, 1, 1}), &identity},
      {"infinite corner", Box({0, 0, 0}, {1, std::numeric_limits<float>::infinity(), 1}), &identity},
      {"zero radius", Round(VL3D::kCollisionSphere, {0, 0, 0}, 0), &identity},
      {"NaN radius", Round(VL3D::kCollisionSphere, {0, 0, 0}, kNaN), &identity},
      {"zero height", Round(VL3D::kCollisionCylinder, {0, 0, 0}, 5, 0), &identity},
      {"NaN sphere centre", Round(VL3D::kCollisionSphere, {kNaN, 0, 0}, 5), &identity},
      {"bone scaled flat", Box({0, 0, 0}, {1, 1, 1}), &flat},
      {"bone with a NaN", Box({0, 0, 0}, {1, 1, 1}), &broken},
      {"bone beyond the world", Box({0, 0, 0}, {1, 1, 1}), &faraway},
  };
  // Every case, whether a bad record or a bad bone, must give an empty optional rather than a
  // shape.
  for (const Case& c : cases) EXPECT_FALSE(VL3D::PlaceCollisionShape(c.record, c.bone).has_value()) << c.what;
}

}  // namespace
