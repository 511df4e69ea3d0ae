/*
 * Simulates and draws one particle emitter of a model. Init reads the emitter record, loads its
 * texture and sizes fixed arrays of particles, head quads and tail quads; Animate overwrites the
 * animated parameters from tracks; Update ages, moves, retires and spawns particles; Render draws
 * them in batches. Live particles always occupy the contiguous index range first_ to last_, which
 * is empty when last_ is first_ - 1. Dead particles leave from the front, and new ones fill slots
 * before first_ and then after last_.
 */
#include "engine/model/effects/particle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/model/render_presets.h"
#include "engine/model/track_interpolation.h"
#include "platform/gfx/fixed_function.h"

namespace VL3D {

using namespace Effects;

namespace {

constexpr float kPi = 3.14159265358979f;
// Above this many due particles in one step the count means nothing.
constexpr uint32_t kDueLimit = 0x7FFFFFFF;

}  // namespace

CVLParticleController::~CVLParticleController() {
  FreeParticles();
}

int32_t CVLParticleController::Release() {
  // The arrays and the texture reference are dropped before the base object is released.
  FreeParticles();
  texture_.Reset(nullptr);
  return CVLBaseObject::Release();
}

void CVLParticleController::FreeParticles() {
  particles_ = {};
  heads_ = {};
  tails_ = {};
  first_ = 0;
  last_ = -1;
}

void CVLParticleController::SetTexture(CVLResourceBase* texture) {
  texture_.Reset(texture);
}

HRESULT CVLParticleController::Init(Qmx::CVLQmxModel* model, const Qmx::ParticleEmitter* emitter) {
  if (model == nullptr || emitter == nullptr || !model->IsLoaded()) return E_HANDLE;
  model_ = model;
  emitter_ = emitter;
  const Qmx::ParticleEmitterData& data = emitter->data;

  // The old texture is dropped first, so a failed load leaves the controller with none.
  SetTexture(nullptr);
  CVLResourceBase* texture = nullptr;
  if (Succeeded(model->LoadLayerTexture(data.textureId, &texture))) SetTexture(texture);

  filterMode_ = data.filterMode;
  // A headOrTail of 1 means tails only, 2 means heads and tails, and any other value means heads
  // only.
  headOn_ = data.headOrTail != 1;
  tailOn_ = data.headOrTail == 1 || data.headOrTail == 2;
  squirt_ = data.squirt == 1;
  xyQuad_ = (emitter->node.flags & kParticleXYQuadFlag) != 0;
  speed_ = data.speed;
  variation_ = data.variation;
  extentX_ = data.length;
  extentZ_ = data.width;
  rate_ = data.emissionRate;
  latitude_ = data.latitude;
  lifespan_ = data.lifespan;
  middle_ = data.time * data.lifespan;
  tailLength_ = data.tailLength;
  // A record without columns or rows is read as one cell across.
  columns_ = std::max<uint32_t>(data.columns, 1);
  rows_ = std::max<uint32_t>(data.rows, 1);

  // A particle that never lives needs no room.
  capacity_ = 0;
  // Capacity is the larger of rate times lifespan and 500 / lifespan, capped at
  // kMaxEffectCapacity. For example, rate 20 and lifespan 2 give max(40, 250) = 250, and a NaN
  // product falls back to the lifespan term.
  if (lifespan_ > 0.0f && std::isfinite(lifespan_)) {
    const double byRate = double(rate_) * lifespan_;
    const double byLife = 500.0 / lifespan_;
    capacity_ = BoundedCount(std::isnan(byRate) ? byLife : std::max(byRate, byLife), kMaxEffectCapacity);
  }
  particles_.assign(capacity_, Particle{});
  heads_.assign(headOn_ ? capacity_ : 0, Quad{});
  tails_.assign(tailOn_ ? capacity_ : 0, Quad{});
  first_ = 0;
  last_ = -1;
  accumulator_ = 0.0f;
  emitted_ = 0;
  squirtTriggered_ = false;
  lastSquirtRate_ = 0.0f;

  const int32_t id = emitter->node.objectId;
  const auto& pivots = model->Records().pivots;
  // An object id outside the pivot list leaves the pivot at the origin.
  pivot_ = id >= 0 && size_t(id) < pivots.size() ? pivots[size_t(id)] : Vector3{};
  MatrixSetIdentity(world_);
  return S_OK;
}

void CVLParticleController::Animate(uint32_t frame, uint32_t start, uint32_t end) {
  if (emitter_ == nullptr) return;
  const struct {
    uint32_t tag;
    float* parameter;
  } animated[] = {{Qmx::Tag("KP2S"), &speed_},    {Qmx::Tag("KP2V"), &variation_},
                  {Qmx::Tag("KP2W"), &extentX_},  {Qmx::Tag("KP2N"), &extentZ_},
                  {Qmx::Tag("KP2L"), &latitude_}, {Qmx::Tag("KP2E"), &rate_}};
  for (const auto& [tag, parameter] : animated) {
    const Qmx::Track* track = Qmx::FindTrack(emitter_->tracks, tag);
    float value[4];
    // When there is no track or interpolation fails, the parameter keeps its previous value.
    if (track != nullptr && Qmx::InterpolateTrack(*track, frame, start, end, value)) *parameter = value[0];
  }
  // A squirt fires only for an emitter with a KP2E track, and only when the rate becomes a new
  // positive value. Because the call after a trigger takes the else branch, a trigger lasts for a
  // single call.
  if (!squirt_ || Qmx::FindTrack(emitter_->tracks, Qmx::Tag("KP2E")) == nullptr) return;
  if (!squirtTriggered_ && rate_ > 0.0f && rate_ != lastSquirtRate_) {
    squirtTriggered_ = true;
    lastSquirtRate_ = rate_;
  } else {
    squirtTriggered_ = false;
  }
}

uint32_t CVLParticleController::DueParticles(float dt) {
  accumulator_ += dt;
  uint32_t due = 0;
  // The total counts particles owed since the window began. For example, rate 10 over 0.25 s gives
  // 2, and if 1 was already emitted, 1 is due.
  const uint32_t total = BoundedCount(double(accumulator_) * rate_, kDueLimit);
  if (!squirt_) {
    due = total > emitted_ ? total - emitted_ : 0;
    emitted_ += due;
  } else if (squirtTriggered_) {
    due = total;
    squirtTriggered_ = false;
  }
  // When the window reaches the lifespan, it restarts with nothing emitted.
  if (!(accumulator_ < lifespan_)) {
    accumulator_ = 0.0f;
    emitted_ = 0;
  }
  return due;
}

void CVLParticleController::Update(float dt, const Vector3& viewPosition) {
  // Negative, NaN and infinite steps count as no time passing.
  if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
  uint32_t due = DueParticles(dt);
  for (int32_t i = first_; i <= last_; ++i) {
    Particle& p = particles_[size_t(i)];
    p.age += dt;
    if (!(p.age < lifespan_)) {
      // The first live particle (already stepped) takes the dead one's place.
      particles_[size_t(i)] = particles_[size_t(first_)];
      if (headOn_) heads_[size_t(i)] = heads_[size_t(first_)];
      if (tailOn_) tails_[size_t(i)] = tails_[size_t(first_)];
      // Advancing first_ shrinks the live range from the front, so it stays contiguous.
      ++first_;
    } else {
      Step(i, dt, viewPosition);
    }
  }
  // Free slots before first_ are used first, then slots after last_ up to capacity; any particles
  // still due are dropped.
  for (; due > 0 && first_ > 0; --due) Spawn(--first_, viewPosition);
  for (; due > 0 && last_ + 1 < int32_t(capacity_); --due) Spawn(++last_, viewPosition);
}

uint32_t CVLParticleController::NextRandom() {
  return random_ != nullptr ? random_->Next() : ownRandom_.Next();
}

void CVLParticleController::Spawn(int32_t index, const Vector3& viewPosition) {
  Particle& p = particles_[size_t(index)];
  p = Particle{};
  // Each of rx and rz is 0.00 to 0.99 in steps of 0.01, spreading spawns across the extents
  // centred on the pivot.
  const float rx = static_cast<float>(NextRandom() % 100) / 100.0f;
  const float rz = static_cast<float>(NextRandom() % 100) / 100.0f;
  const Vector3 local{pivot_.x - extentX_ / 2 + extentX_ * rx, pivot_.y,
                      pivot_.z - extentZ_ / 2 + extentZ_ * rz};

  Vector3 direction{0.0f, 1.0f, 0.0f};
  Vector3 side{-1.0f, 0.0f, 0.0f};
  if (latitude_ != 0.0f) {
    // The tilt stays below latitude degrees in radians; for example, latitude 90 keeps it under
    // pi/2.
    const float tilt = static_cast<float>(NextRandom() % 100) * (latitude_ / 90.0f) * kPi / 200.0f;
    const float turn = static_cast<float>(NextRandom() % 100) * 2.0f * kPi / 100.0f;
    // (sin t, cos t, 0) turned about y by the turn, as a row vector.
    direction =
        Vec3Normalize({std::sin(tilt) * std::cos(turn), std::cos(tilt), -std::sin(tilt) * std::sin(turn)});
    const Vector3 across = Vec3Normalize(Vec3Cross(direction, {0.0f, 1.0f, 0.0f}));
    // When the direction is parallel to y, the cross product is zero, so the default side is kept.
    if (!(across == Vector3{})) side = across;
  }

  p.emitter = world_;
  // The XY-quad flag clears the rotation and scale part of the emitter matrix but keeps its
  // translation, so particles ignore the emitter's orientation.
  if (xyQuad_) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) p.emitter.m[r][c] = r == c ? 1.0f : 0.0f;
  }
  p.position = Vec3TransformCoord(local, p.emitter);
  const Vector3 worldDirection = Vec3Normalize(Vec3TransformNormal(direction, p.emitter));
  // If the transform collapses the direction to zero, the untransformed direction is used instead.
  p.direction = worldDirection == Vector3{} ? direction : worldDirection;
  const Vector3 worldSide = Vec3Normalize(Vec3TransformNormal(side, p.emitter));
  p.side = worldSide == Vector3{} ? side : worldSide;
  // The random factor is -1.00 to 0.99; for example, speed 10 with variation 0.5 gives 5 to 14.95.
  p.speed = speed_ + speed_ * variation_ * (static_cast<float>(NextRandom() % 200) - 100.0f) / 100.0f;
  p.age = 0.0f;
  p.size = 2.0f * emitter_->data.segmentScaling.x;
  Shade(index, viewPosition);
}

void CVLParticleController::Step(int32_t index, float dt, const Vector3& viewPosition) {
  Particle& p = particles_[size_t(index)];
  // Particles move in a straight line at constant speed.
  p.position = p.position + p.direction * (p.speed * dt);
  Shade(index, viewPosition);
}

EffectBlend CVLParticleController::Blend() const {
  // Filter mode 1 blends against destination alpha, mode 2 takes the maximum, and every other mode
  // uses inverse source alpha with add.
  switch (filterMode_) {
    case 1:
      return {kBlendDestAlpha, kBlendOpAdd};
    case 2:
      return {kBlendInvSourceAlpha, kBlendOpMax};
    default:
      return {kBlendInvSourceAlpha, kBlendOpAdd};
  }
}

HRESULT CVLParticleController::Render(platform::gfx::IDevice& device) {
  // With nothing live, no device state is changed.
  if (LiveCount() == 0) return S_OK;
  platform::gfx::IVertexBuffer* vertices = nullptr;
  HRESULT hr = BeginEffectDraw(device, texture_.Get(), Blend(), &vertices);
  if (Succeeded(hr) && headOn_) hr = RenderQuads(device, *vertices, false);
  if (Succeeded(hr) && tailOn_) hr = RenderQuads(device, *vertices, true);
  return hr;
}

HRESULT CVLParticleController::RenderQuads(platform::gfx::IDevice& device,
                                           platform::gfx::IVertexBuffer& vertices, bool tails) {
  Quad batch[Qmx::kQuadCount];
  HRESULT hr = S_OK;
  // Batches hold up to kQuadCount particles, and each particle sets world matrix slot k.
  for (int32_t i = first_; Succeeded(hr) && i <= last_; i += int32_t(Qmx::kQuadCount)) {
    const uint32_t count = std::min<uint32_t>(Qmx::kQuadCount, uint32_t(last_ - i + 1));
    for (uint32_t k = 0; Succeeded(hr) && k < count; ++k) {
      const size_t index = size_t(i) + k;
      const Particle& p = particles_[index];
      hr = device.SetTransform(platform::gfx::kTsWorld + k, ToDeviceMatrix(tails ? p.tail : p.head));
      batch[k] = tails ? tails_[index] : heads_[index];
      // Blend index k ties the quad's vertices to world matrix slot k, so one draw covers the
      // whole batch.
      for (QuadVertex& v : batch[k].vertex) v.blendIndices = k;
    }
    if (Succeeded(hr)) hr = DrawQuadBatch(device, vertices, batch, count);
  }
  return hr;
}

}  // namespace VL3D
