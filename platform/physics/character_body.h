// The character's body: a dynamic capsule that never turns, slides without
// friction and ignores the world's gravity (the character context supplies
// its own). Its support query sweeps the capsule a short way down.
#pragma once
#include <memory>

#include "platform/physics/body.h"
#include "platform/physics/character_context.h"
#include "platform/physics/vec3.h"

namespace platform::physics {

struct CharacterBodyDesc {
  // The capsule's inner segment runs from the body position up along `up`
  // by `height`; its radius rounds it.
  float radius = 20.0f;
  float height = 80.0f;
  Vec3 position;
  Vec3 up{0.0f, 1.0f, 0.0f};
  // Steepest surface (radians from up) that still supports.
  float maxSlope = 0.87266463f;
  float mass = 1000.0f;
  // Speed along the ground is never above this (units/s).
  float maxSpeed = 200.0f;
  // Kept with the body; the velocity is set each frame, so the solver is
  // never asked for a force.
  float maxForce = 1000.0f;
  // How far below the body the support query looks (units), and the skin by
  // which its swept capsule is thinner, so that a body resting in slight
  // contact does not start the sweep overlapping the ground.
  float supportDistance = 5.0f;
  float skin = 0.5f;
  int layer = 1;
};

class CharacterBody final : public Body {
 public:
  ~CharacterBody() override;

  const CharacterBodyDesc& Desc() const { return desc_; }

  Vec3 Position() const;
  void SetPosition(const Vec3& position);
  Vec3 LinearVelocity() const;
  // Wakes the body; the speed along the ground is limited to maxSpeed.
  void SetLinearVelocity(const Vec3& velocity);

  // Unsupported when nothing lies within supportDistance below, or when the
  // body is in no world.
  SurfaceInfo CheckSupport() const;

 private:
  friend class World;
  CharacterBody(World& world, std::unique_ptr<btCollisionShape> shape, std::unique_ptr<btRigidBody> body,
                const CharacterBodyDesc& desc);

  CharacterBodyDesc desc_;
};

}  // namespace platform::physics
