/*
 * Owns a scene's physics world and a set of every model part with bodies in it. Adding collision
 * or a character first tracks the part, which releases it from any other world; releasing a part
 * through ReleaseModelPhysics calls Forget to leave the set. Replacing or destroying the world
 * releases every tracked part before the world goes.
 */
#include "engine/physics/physics_world.h"

#include <cmath>
#include <vector>

#include "engine/physics/vector_convert.h"

namespace VL3D {

namespace {

constexpr float kRadiansPerDegree = 0.0174532924f;
// Of the character body: how far down its support query looks, and the
// skin of its swept capsule (units).
constexpr float kSupportDistance = 5.0f;
constexpr float kSupportSkin = 0.5f;
constexpr float kFilterGain = 1.0f;

// Set and cleared by the startup and shutdown calls; only PhysicsStarted reads it.
bool started = false;

bool Finite(float value) {
  return std::isfinite(value);
}
bool Positive(float value) {
  return std::isfinite(value) && value > 0.0f;
}

// Every value must be finite, radius, height and body parameter positive, and the radius must
// exceed the 0.5 skin, so a radius of 0.4 is refused even though positive.
bool UsableSettings(const CharacterSettings& s) {
  return phys::IsFinite(ToPhysics(s.gravity)) && Positive(s.radius) && Positive(s.height) &&
         Finite(s.verticalOffset) && Finite(s.stateSpeed) && Positive(s.bodyParameter) &&
         Finite(s.speedLimit) && Finite(s.forceParameter) && Finite(s.accelerationLimit) &&
         Finite(s.maxSlope) && Finite(s.jumpHeight) && kSupportSkin < s.radius;
}

// One state speed feeds the ground, air and climb speeds, and the acceleration limit feeds both
// accelerations and the filter's maximum.
phys::CharacterContextSettings ContextSettings(const CharacterSettings& s) {
  phys::CharacterContextSettings context;
  context.groundSpeed = s.stateSpeed;
  context.airSpeed = s.stateSpeed;
  context.climbSpeed = s.stateSpeed;
  context.groundAcceleration = s.accelerationLimit;
  context.airAcceleration = s.accelerationLimit;
  context.jumpHeight = s.jumpHeight;
  context.filterGain = kFilterGain;
  context.filterMaxVelocity = s.speedLimit;
  context.filterMaxAcceleration = s.accelerationLimit;
  return context;
}

}  // namespace

phys::GroupFilter MakeSceneFilter() {
  phys::GroupFilter filter;
  filter.EnableCollisionsUsingBitfield(0xFFFFFFFEu, 0xFFFFFFFEu);
  filter.DisableCollisionsBetween(2, 8);
  filter.DisableCollisionsBetween(2, 16);
  filter.DisableCollisionsBetween(4, 8);
  filter.DisableCollisionsBetween(kLayerCopiedCharacter, kLayerCharacter);
  filter.DisableCollisionsBetween(kLayerCopiedCharacter, kLayerCopiedCharacter);
  return filter;
}

void PhysicsStartup() {
  started = true;
}
void PhysicsShutdown() {
  started = false;
}
bool PhysicsStarted() {
  return started;
}

CVLPhysicsWorld::~CVLPhysicsWorld() {
  ReleaseWorld();
}

void CVLPhysicsWorld::ReleaseWorld() {
  // ReleaseModelPhysics erases each part from models_ through Forget, so walking the set itself
  // would lose its place; the copy is walked instead.
  const std::vector<ModelPhysics*> models(models_.begin(), models_.end());
  for (ModelPhysics* physics : models) ReleaseModelPhysics(*physics);
  models_.clear();
  // The world goes only after every part has let go of its bodies.
  world_.reset();
}

void CVLPhysicsWorld::CreateWorld(const Vector3& gravity, const Vector3& boxMin, const Vector3& boxMax) {
  // Parts tracked by the old world are released while it still exists.
  ReleaseWorld();
  const phys::Vec3 down = ToPhysics(gravity);
  world_ = std::make_unique<phys::World>(phys::IsFinite(down) ? down : phys::Vec3{0.0f, -1600.0f, 0.0f},
                                         MakeSceneFilter());
}

void CVLPhysicsWorld::Track(ModelPhysics& physics) {
  // A part belongs to one world; one that moves here leaves its old world.
  if (physics.world != nullptr && physics.world != this) ReleaseModelPhysics(physics);
  physics.world = this;
  // A set, so tracking a part twice keeps one entry.
  models_.insert(&physics);
}

int32_t CVLPhysicsWorld::AddModelCollision(ModelPhysics& physics, const ModelCollisionSource& model,
                                           int32_t filter) {
  if (world_ == nullptr || !model.IsBuilt() || filter < 1 || filter > 31) return 0;
  // The part is tracked even when no shape ends up placed.
  Track(physics);
  const int32_t count = model.CollisionShapeCount();
  for (int32_t i = 0; i < count; ++i) {
    const CollisionShapeRecord& record = model.CollisionShape(i);
    const std::optional<PlacedShape> placed = PlaceCollisionShape(record, model.BoneMatrix(record.node));
    if (!placed) continue;
    std::unique_ptr<phys::FixedBody> body = world_->AddFixedBody(placed->shape, placed->pose, filter);
    // Until release the unique pointer still owns the body, so a failed append frees it here
    // instead of leaking it.
    if (body == nullptr || !PtrArrayAppend(physics.bodies, body.get())) continue;
    body.release();
    // A character kind is kept; only a part without bodies becomes fixed.
    if (physics.kind == kModelPhysicsNone) physics.kind = kModelPhysicsFixed;
  }
  return 1;
}

int32_t CVLPhysicsWorld::RemoveModelBodies(ModelPhysics* physics) {
  if (world_ == nullptr || physics == nullptr) return 0;
  ReleaseFixedBodies(*physics);
  return 1;
}

int32_t CVLPhysicsWorld::CreateCharacter(ModelPhysics& physics, const Vector3& modelPosition,
                                         const Vector3& modelUp, const CharacterSettings& settings,
                                         int32_t layer) {
  const phys::Vec3 up = ToPhysics(modelUp);
  if (world_ == nullptr || !UsableSettings(settings) || !phys::IsFinite(ToPhysics(modelPosition)) ||
      layer < 1 || layer > 31) {
    return 0;
  }
  phys::CharacterBodyDesc desc;
  desc.radius = settings.radius;
  desc.height = settings.height;
  desc.position = ToPhysics(modelPosition);
  desc.position.y += settings.verticalOffset;
  desc.up = phys::IsFinite(up) && phys::Length(up) > 0.0f ? up : phys::Vec3{0.0f, 1.0f, 0.0f};
  // Degrees to radians: a 45 degree slope becomes about 0.785.
  desc.maxSlope = settings.maxSlope * kRadiansPerDegree;
  desc.mass = settings.bodyParameter;
  desc.maxSpeed = settings.speedLimit;
  desc.maxForce = settings.forceParameter;
  desc.supportDistance = kSupportDistance;
  desc.skin = kSupportSkin;
  desc.layer = layer;
  std::unique_ptr<phys::CharacterBody> body = world_->AddCharacter(desc);
  // A failed build returns before Track, so a character the part had stays as it was.
  if (body == nullptr) return 0;

  // A second character for the same model replaces the first, which would
  // otherwise stay in the world with nothing to move it.
  Track(physics);
  // Moving in frees any previous character body; the next line does the same for the state
  // machine.
  physics.character = std::move(body);
  physics.context = std::make_unique<phys::CharacterContext>(ContextSettings(settings));
  physics.keep = CharacterKeep{};
  // The kept ground contact starts with its normal along the body's up vector.
  physics.keep.groundContact.normal = physics.character->Desc().up;
  physics.keep.verticalOffset = settings.verticalOffset;
  physics.keep.gravity = ToPhysics(settings.gravity);
  physics.kind = kModelPhysicsCharacter;
  return 1;
}

int32_t CVLPhysicsWorld::CastRay(const Vector3& from, const Vector3& to, Vector3* hitPoint) const {
  if (world_ == nullptr) return 0;
  phys::RayHit hit;
  if (!world_->CastRay(ToPhysics(from), ToPhysics(to), kLayerCameraRay, &hit)) return 0;
  if (hitPoint != nullptr) *hitPoint = FromPhysics(hit.point);
  return 1;
}

void CVLPhysicsWorld::Step(float dt) {
  if (world_ != nullptr) world_->Step(dt);
}

}  // namespace VL3D
