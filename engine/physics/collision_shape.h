// Collision shapes as a model resource keeps them, and the conversion of one
// into a shape placed by its node's bone matrix.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/model/records.h"
#include "platform/physics/shape.h"
#include "platform/physics/vec3.h"

namespace VL3D {

namespace phys = platform::physics;

enum CollisionShapeType : uint32_t {
  kCollisionBox = 0,
  kCollisionCylinder = 1,
  kCollisionSphere = 2,  // any other type is read as a sphere too
};

// In the node's space: a box between two corners; a cylinder from the point
// up (y) by the height; a sphere about the point.
struct CollisionShapeRecord {
  int32_t node = 0;
  uint32_t type = kCollisionSphere;
  Vector3 point;
  Vector3 corner;
  float height = 0.0f;
  float radius = 0.0f;
};

struct PlacedShape {
  phys::ShapeDesc shape;
  phys::Pose pose;
};

// The record of a model file's shape; its node is the shape's object id.
CollisionShapeRecord ToCollisionShapeRecord(const Qmx::CollisionShape& shape);

// The shape placed by a bone matrix (rows, translation in the last). The matrix's scale is taken into the
// shape's sizes (a sphere and a cylinder's radius take the largest scale across them); sizes count by their
// magnitude, so corners given in either order make the same box. Nothing when a size is zero or not finite,
// or the matrix cannot place a body (a zero or non-finite axis).
std::optional<PlacedShape> PlaceCollisionShape(const CollisionShapeRecord& record, const Matrix* boneMatrix);

}  // namespace VL3D
