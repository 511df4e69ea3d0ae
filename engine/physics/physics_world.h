// One physics world per scene: its group filter, the fixed bodies built from
// models' collision shapes, the units' characters and the camera's ray. Used
// from the game thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "engine/physics/character_settings.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/model_physics.h"
#include "platform/physics/group_filter.h"
#include "platform/physics/world.h"

namespace VL3D {

// Collision filter values (layers) of the scene's bodies.
inline constexpr int32_t kLayerCharacter = 1;
inline constexpr int32_t kLayerCameraRay = 2;
inline constexpr int32_t kLayerFixedA = 3;
inline constexpr int32_t kLayerFixedB = 4;
// Characters that copy units moved elsewhere (other users' avatars, placed
// where their own clients report them): they stand on the fixed bodies but
// pass through every character, so a crowd of copies neither shoves the
// local unit nor piles its contacts up with the square of its size.
inline constexpr int32_t kLayerCopiedCharacter = 5;

// Every pair of layers 1 to 31 collides except 2 with 8, 2 with 16, 4 with
// 8, and copied characters with characters of either kind.
phys::GroupFilter MakeSceneFilter();

// What a model gives for its collision bodies: its resource's shapes and
// the bone matrix of each shape's node.
class ModelCollisionSource {
 public:
  virtual ~ModelCollisionSource() = default;
  virtual bool IsBuilt() const = 0;
  virtual int32_t CollisionShapeCount() const = 0;
  virtual const CollisionShapeRecord& CollisionShape(int32_t index) const = 0;
  // Null when the node has no bone matrix.
  virtual const Matrix* BoneMatrix(int32_t node) const = 0;
};

// The physics library's start and stop around the game thread's life.
// Bullet needs no global set-up; the flag lets the frame check the order.
void PhysicsStartup();
void PhysicsShutdown();
bool PhysicsStarted();

class CVLPhysicsWorld {
 public:
  CVLPhysicsWorld() = default;
  CVLPhysicsWorld(const CVLPhysicsWorld&) = delete;
  CVLPhysicsWorld& operator=(const CVLPhysicsWorld&) = delete;
  // Releases the physics of every model still in the world, then the world.
  ~CVLPhysicsWorld();

  // (Re)creates the world with the scene filter. Models with bodies in the
  // world it replaces are released first. Bullet's broad phase grows as
  // bodies come, so the box is not needed to build it.
  void CreateWorld(const Vector3& gravity, const Vector3& boxMin, const Vector3& boxMax);
  bool HasWorld() const { return world_ != nullptr; }
  phys::World* World() const { return world_.get(); }

  // Fixed bodies for each shape whose node has a bone matrix, on the given
  // layer. 1 when done (also with no shapes, or when every shape was
  // unusable and skipped); 0 without a world, with a model not yet built or
  // a layer outside 1 to 31.
  int32_t AddModelCollision(ModelPhysics& physics, const ModelCollisionSource& model, int32_t filter);
  // Frees the model's fixed bodies; 0 without a world or model.
  int32_t RemoveModelBodies(ModelPhysics* physics);
  // Builds the model's character at the model's position on the layer,
  // replacing one it had. 1 when built; 0 without a world, with unusable
  // settings or a layer outside 1 to 31.
  int32_t CreateCharacter(ModelPhysics& physics, const Vector3& modelPosition, const Vector3& modelUp,
                          const CharacterSettings& settings, int32_t layer = kLayerCharacter);
  // The closest hit on the camera-ray layer; 1 with the point written.
  int32_t CastRay(const Vector3& from, const Vector3& to, Vector3* hitPoint) const;
  void Step(float dt);

  int32_t TrackedModelCount() const { return static_cast<int32_t>(models_.size()); }

 private:
  friend void ReleaseModelPhysics(ModelPhysics& physics);
  void Track(ModelPhysics& physics);
  void Forget(ModelPhysics& physics) { models_.erase(&physics); }
  void ReleaseWorld();

  std::unique_ptr<phys::World> world_;
  std::unordered_set<ModelPhysics*> models_;
};

}  // namespace VL3D
