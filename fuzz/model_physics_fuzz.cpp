// Model files to physics: every collision shape a model file holds, placed by
// matrices made from the file's own numbers, goes into a world with a
// character that then walks and falls among them; rays cross the scene. No
// value from the file may crash the world or reach it unchecked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/model/model_reader.h"
#include "engine/physics/physics_world.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Shape i sits on matrix i: the identity for even shapes; for odd ones the
// pivot of its node as the translation and the model's maximum extent as
// the scale, as garbled as the file makes them.
class FileShapes final : public VL3D::ModelCollisionSource {
 public:
  explicit FileShapes(const VL3D::Qmx::ModelData& model) {
    for (size_t i = 0; i < model.collisionShapes.size(); ++i) {
      VL3D::CollisionShapeRecord record = VL3D::ToCollisionShapeRecord(model.collisionShapes[i]);
      record.node = static_cast<int32_t>(i);
      VL3D::Matrix bone;
      if (i % 2 == 1) {
        const VL3D::Vector3 scale = model.info.maximum;
        bone.m[0][0] = scale.x;
        bone.m[1][1] = scale.y;
        bone.m[2][2] = scale.z;
        if (i < model.pivots.size()) {
          bone.m[3][0] = model.pivots[i].x;
          bone.m[3][1] = model.pivots[i].y;
          bone.m[3][2] = model.pivots[i].z;
        }
      }
      records_.push_back(record);
      bones_.push_back(bone);
    }
  }
  bool IsBuilt() const override { return true; }
  int32_t CollisionShapeCount() const override { return static_cast<int32_t>(records_.size()); }
  const VL3D::CollisionShapeRecord& CollisionShape(int32_t index) const override { return records_[index]; }
  const VL3D::Matrix* BoneMatrix(int32_t node) const override { return &bones_[node]; }

 private:
  std::vector<VL3D::CollisionShapeRecord> records_;
  std::vector<VL3D::Matrix> bones_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  VL3D::Qmx::ModelData model;
  if (VL3D::Qmx::ReadModel(bytes, model) != S_OK) return 0;
  const FileShapes shapes(model);
  int32_t placeable = 0;
  for (int32_t i = 0; i < shapes.CollisionShapeCount(); ++i) {
    if (VL3D::PlaceCollisionShape(shapes.CollisionShape(i), shapes.BoneMatrix(i))) ++placeable;
  }

  VL3D::CVLPhysicsWorld world;
  world.CreateWorld({0, -1600, 0}, {-5000, -5000, -5000}, {5000, 5000, 5000});
  VL3D::ModelPhysics scenery;
  Check(world.AddModelCollision(scenery, shapes, VL3D::kLayerFixedA) == 1);
  Check(scenery.bodies.count == placeable);

  VL3D::CharacterSettings settings;
  VL3D::InitCharacterSettings(settings);
  VL3D::ModelPhysics walker;
  Check(world.CreateCharacter(walker, {0, 200, 0}, {0, 1, 0}, settings) == 1);
  for (int frame = 0; frame < 20; ++frame) {
    platform::physics::CharacterInput input;
    input.inputUD = -2.0f;
    input.deltaTime = 1.0f / 60.0f;
    input.invDeltaTime = 60.0f;
    input.gravity = walker.keep.gravity;
    input.velocity = walker.BodyVelocity();
    input.surface = walker.CheckSupport();
    walker.SetBodyVelocity(walker.UpdateContext(input));
    world.Step(1.0f / 60.0f);
  }
  VL3D::Vector3 hit;
  world.CastRay({0, 1000, 0}, {0, -1000, 0}, &hit);
  world.CastRay({-1000, 50, 0}, {1000, 50, 0}, &hit);
  return 0;
}
