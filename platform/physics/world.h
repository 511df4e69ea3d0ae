// A physics world: gravity, the layer filter, fixed bodies and characters,
// stepping and ray casts. World units (centimetres) at this boundary; Bullet
// works in metres inside. One thread uses a world and its bodies.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/physics/character_body.h"
#include "platform/physics/group_filter.h"
#include "platform/physics/shape.h"
#include "platform/physics/vec3.h"

namespace platform::physics {

struct RayHit {
  Vec3 point;
  Vec3 normal;
  float fraction = 0.0f;
};

class World {
 public:
  World(const Vec3& gravity, const GroupFilter& filter);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  // Detaches every body still in the world.
  ~World();

  const Vec3& Gravity() const { return gravity_; }
  const GroupFilter& Filter() const { return filter_; }
  int32_t BodyCount() const;

  // Null when the shape is not usable, the pose's axes are not of unit
  // length or its position is out of reach, or the layer is outside 0..31.
  std::unique_ptr<FixedBody> AddFixedBody(const ShapeDesc& shape, const Pose& pose, int layer);
  // Null when a size or the position is not usable.
  std::unique_ptr<CharacterBody> AddCharacter(const CharacterBodyDesc& desc);

  // Advances by dt seconds in fixed steps of 1/120 s (at most 16 a call);
  // a dt that is not positive and finite does nothing.
  void Step(float dt);

  // The closest hit on a body whose layer collides with the ray's layer.
  // A ray that starts inside a shape is not stopped by it: hits at the very
  // start of the ray are passed over.
  bool CastRay(const Vec3& from, const Vec3& to, int layer, RayHit* hit) const;

  struct Impl;
  Impl& Internals() const { return *impl_; }

 private:
  friend class Body;
  void Remove(Body& body);

  Vec3 gravity_;
  GroupFilter filter_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::physics
