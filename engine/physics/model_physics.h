// The physics part of a model: its fixed collision bodies or its character.
// The world it belongs to keeps track of it, so that replacing or destroying
// the world releases the part first instead of leaving it pointing into a
// world that is gone.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/ptr_array.h"
#include "engine/physics/unit_character.h"
#include "platform/physics/character_body.h"
#include "platform/physics/character_context.h"

namespace VL3D {

class CVLPhysicsWorld;

enum ModelPhysicsKind : int32_t {
  kModelPhysicsNone = 0,
  kModelPhysicsFixed = 1,
  kModelPhysicsCharacter = 2,
};

class ModelPhysics final : public UnitCharacter {
 public:
  ModelPhysics();
  ModelPhysics(const ModelPhysics&) = delete;
  ModelPhysics& operator=(const ModelPhysics&) = delete;
  ~ModelPhysics() override;

  int32_t kind = kModelPhysicsNone;
  PtrArray bodies;  // phys::FixedBody*, owned
  std::unique_ptr<phys::CharacterBody> character;
  std::unique_ptr<phys::CharacterContext> context;
  CharacterKeep keep;
  CVLPhysicsWorld* world = nullptr;  // the world holding the bodies, or none

  bool HasCharacter() const { return character != nullptr && context != nullptr; }

  CharacterKeep& Keep() override { return keep; }
  phys::Vec3 BodyPosition() const override;
  void SetBodyPosition(const phys::Vec3& position) override;
  phys::Vec3 BodyVelocity() const override;
  void SetBodyVelocity(const phys::Vec3& velocity) override;
  phys::SurfaceInfo CheckSupport() override;
  phys::Vec3 UpdateContext(const phys::CharacterInput& input) override;
  int32_t State() const override;
};

// Every fixed body out of its world and freed, the list cleared (back to its
// initial capacity), the character body and its state machine freed, the
// ground contact reset; kind none, and the world no longer tracks the part.
void ReleaseModelPhysics(ModelPhysics& physics);
// ReleaseModelPhysics, then the list's storage freed.
void DestroyModelPhysics(ModelPhysics& physics);

// Frees the fixed bodies only; a character stays.
void ReleaseFixedBodies(ModelPhysics& physics);

}  // namespace VL3D
