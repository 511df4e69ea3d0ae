/*
 * Builds Bullet collision shapes from ShapeDesc, places them as static rigid bodies in a
 * btDiscreteDynamicsWorld, steps that world and casts filtered rays through it. Each shape is
 * built in its own space with a local transform, which is then composed with the body's pose. A
 * Body adds itself to the dynamics world and to World::Impl::bodies when it is constructed. Remove
 * detaches a body and drops it from the set. World's destructor detaches every remaining body, so
 * a body that outlives its world finds world_ null and touches nothing.
 */
#include "platform/physics/world.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/world_internals.h"

namespace platform::physics {

namespace {

// Bullet runs whole steps of this length, so the 16 steps allowed per call cover 16/120 s, about
// 0.13 s.
constexpr float kFixedStep = 1.0f / 120.0f;
constexpr int kMaxSubSteps = 16;
// Hits this close to the ray's start come from a shape the ray starts in.
constexpr float kRayStartFraction = 1e-4f;

// Turns Bullet's y axis onto the direction.
btQuaternion AlignY(const btVector3& direction) {
  // Bullet's cylinder and capsule shapes lie along their local y axis, and this rotation lays that
  // axis along start to end; the axis must have some length, as IsUsable requires.
  return shortestArcQuat(btVector3(0, 1, 0), direction.normalized());
}

// The Bullet shape and where it sits in the shape's own space.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& desc, btTransform& local) {
  local.setIdentity();
  std::unique_ptr<btCollisionShape> shape;
  switch (desc.kind) {
    case ShapeKind::kBox:
      shape = std::make_unique<btBoxShape>(ToBullet(desc.halfExtents));
      local.setOrigin(ToBullet(desc.center));
      break;
    case ShapeKind::kSphere:
      shape = std::make_unique<btSphereShape>(desc.radius * kMetresPerUnit);
      local.setOrigin(ToBullet(desc.center));
      break;
    case ShapeKind::kCylinder:
    case ShapeKind::kCapsule: {
      const btVector3 axis = ToBullet(desc.end - desc.start);
      const float radius = desc.radius * kMetresPerUnit;
      if (desc.kind == ShapeKind::kCylinder) {
        // Half extents are the radius across and half the axis length along y, so the flat ends
        // sit at start and end.
        shape = std::make_unique<btCylinderShape>(btVector3(radius, axis.length() * 0.5f, radius));
      } else {
        // Bullet's capsule height leaves out the caps, so the rounded ends reach one radius past
        // start and past end.
        shape = std::make_unique<btCapsuleShape>(radius, axis.length());
      }
      local.setRotation(AlignY(axis));
      // The midpoint becomes the origin: start (0,0,0) and end (0,100,0) centre the shape at
      // (0,50,0) before conversion.
      local.setOrigin(ToBullet((desc.start + desc.end) * 0.5f));
      break;
    }
  }
  return shape;
}

// Bullet's default margin (4 cm) rounds off small boxes; keep it well inside.
void TightenMargin(btCollisionShape& shape, const ShapeDesc& desc) {
  // Spheres and capsules keep the margin Bullet gives them.
  if (desc.kind != ShapeKind::kBox && desc.kind != ShapeKind::kCylinder) return;
  float smallest = desc.radius;
  if (desc.kind == ShapeKind::kBox) {
    smallest = std::fmin(desc.halfExtents.x, std::fmin(desc.halfExtents.y, desc.halfExtents.z));
  }
  // The margin is a quarter of the smallest size, capped at 0.005 m; a box with 1 cm half extents
  // gets 0.0025 m.
  shape.setMargin(std::fmin(0.005f, smallest * kMetresPerUnit * 0.25f));
}

struct SkipStartRayCallback final : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // Returning the current closest fraction without recording the hit drops it and lets the test
    // go on; on a 100-unit ray, hits within 0.01 units of the start are dropped.
    if (result.m_hitFraction <= kRayStartFraction) return m_closestHitFraction;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};

}  // namespace

btTransform ToBullet(const Pose& pose) {
  // Bullet's matrix is given row by row, so each pose axis becomes a column; Bullet's
  // column-vector rotation then sends local x to axisX, as Transform does.
  const btMatrix3x3 basis(pose.axisX.x, pose.axisY.x, pose.axisZ.x, pose.axisX.y, pose.axisY.y, pose.axisZ.y,
                          pose.axisX.z, pose.axisY.z, pose.axisZ.z);
  return btTransform(basis, ToBullet(pose.position));
}

Body::Body(World& world, std::unique_ptr<btCollisionShape> shape, std::unique_ptr<btRigidBody> body,
           int layer)
    : world_(&world), shape_(std::move(shape)), body_(std::move(body)), layer_(layer) {
  World::Impl& impl = world.Internals();
  impl.dynamics.addRigidBody(body_.get(), GroupFilter::GroupOf(layer), world.Filter().MaskOf(layer));
  impl.bodies.insert(this);
}

Body::~Body() {
  if (world_ != nullptr) world_->Remove(*this);
}

FixedBody::FixedBody(World& world, std::unique_ptr<btCollisionShape> shape, std::unique_ptr<btRigidBody> body,
                     int layer)
    : Body(world, std::move(shape), std::move(body), layer) {}

FixedBody::~FixedBody() = default;

void Body::Detach() {
  world_->Internals().dynamics.removeRigidBody(body_.get());
  world_ = nullptr;
}

World::World(const Vec3& gravity, const GroupFilter& filter)
    : gravity_(gravity), filter_(filter), impl_(std::make_unique<Impl>()) {
  impl_->dynamics.setGravity(ToBullet(gravity));
}

World::~World() {
  // Each body still registered is taken out of the Bullet world before the dynamics world in impl_
  // is destroyed.
  const std::vector<Body*> left(impl_->bodies.begin(), impl_->bodies.end());
  for (Body* body : left) body->Detach();
}

int32_t World::BodyCount() const {
  return static_cast<int32_t>(impl_->bodies.size());
}

void World::Remove(Body& body) {
  body.Detach();
  impl_->bodies.erase(&body);
}

std::unique_ptr<FixedBody> World::AddFixedBody(const ShapeDesc& desc, const Pose& pose, int layer) {
  // GroupOf gives 0 for a layer outside 0..31.
  if (!IsUsable(desc) || !IsUsablePose(pose) || GroupFilter::GroupOf(layer) == 0) return nullptr;
  btTransform local;
  std::unique_ptr<btCollisionShape> shape = MakeShape(desc, local);
  TightenMargin(*shape, desc);
  // A mass of 0 makes Bullet treat the body as static; with no motion state, the start transform
  // is where it stays.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape.get());
  // The local transform places the shape within its own space first, and the pose then places that
  // in the world.
  info.m_startWorldTransform = ToBullet(pose) * local;
  auto rigid = std::make_unique<btRigidBody>(info);
  return std::unique_ptr<FixedBody>(new FixedBody(*this, std::move(shape), std::move(rigid), layer));
}

void World::Step(float dt) {
  // The test is written as !(dt > 0) so that a NaN dt is refused as well.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  // A dt of 0.05 s runs 6 fixed steps; Bullet never runs more than kMaxSubSteps in one call.
  impl_->dynamics.stepSimulation(dt, kMaxSubSteps, kFixedStep);
}

bool World::CastRay(const Vec3& from, const Vec3& to, int layer, RayHit* hit) const {
  if (!IsWithinExtent(from) || !IsWithinExtent(to) || GroupFilter::GroupOf(layer) == 0) return false;
  const btVector3 start = ToBullet(from);
  const btVector3 end = ToBullet(to);
  SkipStartRayCallback callback(start, end);
  // The ray takes its layer's group and mask, as a body on that layer would.
  callback.m_collisionFilterGroup = GroupFilter::GroupOf(layer);
  callback.m_collisionFilterMask = filter_.MaskOf(layer);
  // The default convex ray test stops within a centimetre; GJK is exact.
  callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  impl_->dynamics.rayTest(start, end, callback);
  if (!callback.hasHit()) return false;
  if (hit != nullptr) {
    hit->fraction = callback.m_closestHitFraction;
    // The point is interpolated between the world-unit ends, so it needs no conversion back from
    // Bullet.
    hit->point = from + (to - from) * hit->fraction;
    hit->normal = DirectionFromBullet(callback.m_hitNormalWorld);
  }
  return true;
}

}  // namespace platform::physics
