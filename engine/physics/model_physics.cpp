/*
 * Gives a model's physics part the UnitCharacter interface over its character body and state
 * machine, with fallbacks when there is none, and tears the part down in stages: fixed bodies,
 * then the whole part, then its list's storage.
 */
#include "engine/physics/model_physics.h"

#include "engine/physics/physics_world.h"

namespace VL3D {

ModelPhysics::ModelPhysics() {
  PtrArrayInit(bodies);
}

ModelPhysics::~ModelPhysics() {
  DestroyModelPhysics(*this);
}

phys::Vec3 ModelPhysics::BodyPosition() const {
  return character ? character->Position() : phys::Vec3{};
}

void ModelPhysics::SetBodyPosition(const phys::Vec3& position) {
  if (character) character->SetPosition(position);
}

phys::Vec3 ModelPhysics::BodyVelocity() const {
  return character ? character->LinearVelocity() : phys::Vec3{};
}

void ModelPhysics::SetBodyVelocity(const phys::Vec3& velocity) {
  if (character) character->SetLinearVelocity(velocity);
}

phys::SurfaceInfo ModelPhysics::CheckSupport() {
  if (character) return character->CheckSupport();
  phys::SurfaceInfo none;
  none.supportedState = phys::kUnsupported;
  return none;
}

phys::Vec3 ModelPhysics::UpdateContext(const phys::CharacterInput& input) {
  return context ? context->Update(input) : phys::Vec3{};
}

int32_t ModelPhysics::State() const {
  // Without a state machine the unit reads as on the ground.
  return context ? context->State() : phys::kCharacterOnGround;
}

void ReleaseFixedBodies(ModelPhysics& physics) {
  // The list holds untyped pointers, so each is cast back to the fixed body type it was stored as
  // before deleting.
  for (void* body : physics.bodies) delete static_cast<phys::FixedBody*>(body);
  PtrArrayClear(physics.bodies);
  // Only a fixed kind falls back to none, so a model with a character keeps its kind.
  if (physics.kind == kModelPhysicsFixed) physics.kind = kModelPhysicsNone;
}

void ReleaseModelPhysics(ModelPhysics& physics) {
  ReleaseFixedBodies(physics);
  physics.character.reset();
  physics.context.reset();
  physics.keep = CharacterKeep{};
  physics.kind = kModelPhysicsNone;
  if (physics.world != nullptr) {
    physics.world->Forget(physics);
    physics.world = nullptr;
  }
}

void DestroyModelPhysics(ModelPhysics& physics) {
  ReleaseModelPhysics(physics);
  PtrArrayFree(physics.bodies);
}

}  // namespace VL3D
