// A model's collision side for the tests: shape records and one bone matrix
// per node (none where a node has no matrix).
#pragma once
#include <cmath>
#include <optional>
#include <vector>

#include "engine/physics/physics_world.h"

namespace physics_test {

using Vec3 = VL3D::Vector3;
using Matrix = VL3D::Matrix;

inline Matrix Identity() {
  return Matrix{};
}

// Rotation by angle about x (rows are the turned axes), scaled per axis,
// then translated.
inline Matrix Bone(float angleX, const Vec3& translation, const Vec3& scale = {1, 1, 1}) {
  const float c = std::cos(angleX);
  const float s = std::sin(angleX);
  return {scale.x,
          0,
          0,
          0,  //
          0,
          c * scale.y,
          s * scale.y,
          0,  //
          0,
          -s * scale.z,
          c * scale.z,
          0,  //
          translation.x,
          translation.y,
          translation.z,
          1};
}

class ShapeModel final : public VL3D::ModelCollisionSource {
 public:
  bool built = true;
  std::vector<VL3D::CollisionShapeRecord> shapes;
  std::vector<std::optional<Matrix>> bones;

  // A box between two corners on a node of its own.
  void AddBox(const Vec3& low, const Vec3& high, const Matrix& bone = Identity()) {
    VL3D::CollisionShapeRecord record;
    record.type = VL3D::kCollisionBox;
    record.point = low;
    record.corner = high;
    Add(record, bone);
  }
  void Add(VL3D::CollisionShapeRecord record, std::optional<Matrix> bone) {
    record.node = static_cast<int32_t>(bones.size());
    bones.push_back(bone);
    shapes.push_back(record);
  }

  bool IsBuilt() const override { return built; }
  int32_t CollisionShapeCount() const override { return static_cast<int32_t>(shapes.size()); }
  const VL3D::CollisionShapeRecord& CollisionShape(int32_t index) const override { return shapes[index]; }
  const Matrix* BoneMatrix(int32_t node) const override {
    if (node < 0 || node >= static_cast<int32_t>(bones.size()) || !bones[node]) return nullptr;
    return &*bones[node];
  }
};

}  // namespace physics_test
