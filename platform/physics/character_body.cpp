/*
 * Builds a character's Bullet capsule and answers its support query. World::AddCharacter checks a
 * CharacterBodyDesc and builds a capsule that cannot turn, with its centre half the height above
 * the desc position. It then hands the shape and rigid body to CharacterBody. Position and
 * SetPosition convert between that centre and the bottom point, and SetLinearVelocity limits only
 * the part across up. CheckSupport sweeps a slimmer copy of the capsule down through the owning
 * world with the body's own group and mask, gathers the hits in SupportSweepCallback and turns the
 * most nearly level touching one into a SurfaceInfo.
 */
#include "platform/physics/character_body.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/world.h"
#include "platform/physics/world_internals.h"

namespace platform::physics {

namespace {

// Rejects zero, negative and NaN values, and values above kMaxExtent.
bool Positive(float value) {
  return value > 0.0f && value <= kMaxExtent;
}

// Every surface the swept capsule meets, other than the body itself.
struct SupportSweepCallback final : btCollisionWorld::ConvexResultCallback {
  struct Hit {
    float fraction;
    btVector3 normal;
    const btCollisionObject* object;
  };

  // self is the character's own rigid body, whose proxy needsCollision skips so the sweep never
  // reports the capsule against itself.
  explicit SupportSweepCallback(const btCollisionObject* self) : self_(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self_ && ConvexResultCallback::needsCollision(proxy);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    btVector3 normal = result.m_hitNormalLocal;
    // A normal given in the hit object's local frame is turned into world space by that object's
    // basis.
    if (!normalInWorldSpace) normal = result.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
    // Hits after the sixteenth are dropped.
    if (hitCount_ < kMaxHits)
      hits_[hitCount_++] = {result.m_hitFraction, normal, result.m_hitCollisionObject};
    // Returning m_closestHitFraction unchanged leaves the cut-off where it started, so farther
    // hits are still reported and not only the closest.
    return m_closestHitFraction;
  }

  static constexpr int kMaxHits = 16;
  const btCollisionObject* self_;
  Hit hits_[kMaxHits];
  int hitCount_ = 0;
};

}  // namespace

std::unique_ptr<CharacterBody> World::AddCharacter(const CharacterBodyDesc& desc) {
  // Returns nullptr if a size or the mass is not positive and within extent, if up is zero or not
  // finite, if skin is not below radius (the probe in CheckSupport would get no radius), or if the
  // layer is outside 0..31, where GroupOf gives 0.
  if (!Positive(desc.radius) || !Positive(desc.height) || !IsWithinExtent(desc.position) ||
      !(Length(desc.up) > 0.0f) || !IsFinite(desc.up) || !Positive(desc.mass) || desc.skin < 0.0f ||
      desc.skin >= desc.radius || GroupFilter::GroupOf(desc.layer) == 0) {
    return nullptr;
  }
  CharacterBodyDesc kept = desc;
  kept.up = Normalized(desc.up);
  // btCapsuleShape lies along its local Y, so the rotation below turns Y onto up. The origin is
  // the capsule's centre: height 80 puts it 40 units (0.4 m) above position.
  auto shape = std::make_unique<btCapsuleShape>(kept.radius * kMetresPerUnit, kept.height * kMetresPerUnit);
  btVector3 inertia(0, 0, 0);
  shape->calculateLocalInertia(kept.mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(kept.mass, nullptr, shape.get(), inertia);
  info.m_friction = 0.0f;
  info.m_restitution = 0.0f;
  info.m_startWorldTransform.setIdentity();
  info.m_startWorldTransform.setRotation(shortestArcQuat(btVector3(0, 1, 0), DirectionToBullet(kept.up)));
  info.m_startWorldTransform.setOrigin(ToBullet(kept.position + kept.up * (kept.height * 0.5f)));
  auto rigid = std::make_unique<btRigidBody>(info);
  // A zero angular factor keeps the capsule upright whatever the contacts push.
  rigid->setAngularFactor(0.0f);
  // Set before the body joins the world, so the world leaves its gravity alone.
  rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rigid->setGravity(btVector3(0, 0, 0));
  // Kept awake, because a sleeping body would ignore the velocity set each frame.
  rigid->setActivationState(DISABLE_DEACTIVATION);
  // With the default radius of 20 units, CCD starts at 0.1 m of motion per step and uses a 0.18 m
  // swept sphere.
  rigid->setCcdMotionThreshold(kept.radius * kMetresPerUnit * 0.5f);
  rigid->setCcdSweptSphereRadius(kept.radius * kMetresPerUnit * 0.9f);
  return std::unique_ptr<CharacterBody>(new CharacterBody(*this, std::move(shape), std::move(rigid), kept));
}

CharacterBody::CharacterBody(World& world, std::unique_ptr<btCollisionShape> shape,
                             std::unique_ptr<btRigidBody> body, const CharacterBodyDesc& desc)
    : Body(world, std::move(shape), std::move(body), desc.layer), desc_(desc) {}

CharacterBody::~CharacterBody() = default;

Vec3 CharacterBody::Position() const {
  // Goes from the capsule's centre back down to the bottom of its inner segment.
  return FromBullet(Rigid().getWorldTransform().getOrigin()) - desc_.up * (desc_.height * 0.5f);
}

void CharacterBody::SetPosition(const Vec3& position) {
  // A position out of extent is ignored without any report.
  if (!IsWithinExtent(position)) return;
  btTransform transform = Rigid().getWorldTransform();
  transform.setOrigin(ToBullet(position + desc_.up * (desc_.height * 0.5f)));
  Rigid().setWorldTransform(transform);
  // The interpolation transform is set too, so the body jumps to the new place instead of blending
  // from the old one.
  Rigid().setInterpolationWorldTransform(transform);
  Rigid().activate(true);
}

Vec3 CharacterBody::LinearVelocity() const {
  return FromBullet(Rigid().getLinearVelocity());
}

void CharacterBody::SetLinearVelocity(const Vec3& velocity) {
  if (!IsFinite(velocity)) return;
  const Vec3 vertical = desc_.up * Dot(velocity, desc_.up);
  Vec3 along = velocity - vertical;
  const float speed = Length(along);
  // Example: with up (0,1,0), velocity (300,50,400) and maxSpeed 200, along is (300,0,400) of
  // length 500 and is scaled by 0.4 to (120,0,160). The vertical 50 is kept as it is.
  if (speed > desc_.maxSpeed && speed > 0.0f) along = along * (desc_.maxSpeed / speed);
  Rigid().activate(true);
  Rigid().setLinearVelocity(ToBullet(along + vertical));
}

SurfaceInfo CharacterBody::CheckSupport() const {
  SurfaceInfo surface;
  surface.supportedState = kUnsupported;
  World* world = CurrentWorld();
  if (world == nullptr) return surface;

  // A thinner capsule whose bottom sits `skin` above the body's, swept down
  // past the support distance: on the flat a hit at fraction f leaves a gap
  // of f * sweep - skin between the body and the surface.
  const float sweep = desc_.supportDistance + desc_.skin;
  const btCapsuleShape probe((desc_.radius - desc_.skin) * kMetresPerUnit, desc_.height * kMetresPerUnit);
  const btTransform from = Rigid().getWorldTransform();
  btTransform to = from;
  to.setOrigin(from.getOrigin() - ToBullet(desc_.up * sweep));
  // The probe uses the body's own group and mask, so it meets only what the body itself could
  // collide with.
  SupportSweepCallback callback(&Rigid());
  callback.m_collisionFilterGroup = GroupFilter::GroupOf(desc_.layer);
  callback.m_collisionFilterMask = world->Filter().MaskOf(desc_.layer);
  world->Internals().dynamics.convexSweepTest(&probe, from, to, callback);
  // With the defaults sweep is 5.5 units, so a hit at fraction 0.2 on the flat means a gap of 0.6
  // units.
  if (callback.hitCount_ == 0) return surface;

  float nearest = 1.0f;
  // nearest starts at 1, the end of the sweep.
  for (int i = 0; i < callback.hitCount_; ++i) nearest = std::min(nearest, callback.hits_[i].fraction);
  // Of the surfaces touched at the nearest gap (within the skin), the one
  // most nearly level decides whether the body can stand.
  const float touching = nearest + desc_.skin / sweep;
  const SupportSweepCallback::Hit* best = nullptr;
  // This start is below any dot product of unit vectors, so any touching hit beats it.
  float bestUp = -2.0f;
  for (int i = 0; i < callback.hitCount_; ++i) {
    const SupportSweepCallback::Hit& hit = callback.hits_[i];
    const float up = Dot(Normalized(DirectionFromBullet(hit.normal)), desc_.up);
    if (hit.fraction <= touching && up > bestUp) {
      bestUp = up;
      best = &hit;
    }
  }
  surface.normal = Normalized(DirectionFromBullet(best->normal));
  // The probe is thinner by the skin all round, so above a slope its gap
  // exceeds the body's by skin / cos(slope).
  surface.distance = std::max(nearest * sweep - desc_.skin / std::max(bestUp, 0.1f), 0.0f);
  // The state is Sliding when the chosen surface's up component is below cos(maxSlope), that is,
  // steeper than maxSlope.
  surface.supportedState = bestUp >= std::cos(desc_.maxSlope) ? kSupported : kSliding;
  // Only a rigid body underneath lends its velocity; any other object leaves the default.
  if (const btRigidBody* under = btRigidBody::upcast(best->object)) {
    surface.velocity = FromBullet(under->getLinearVelocity());
  }
  return surface;
}

}  // namespace platform::physics
