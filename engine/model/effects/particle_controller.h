// One particle emitter of a model: particles emitted at the emitter's rate
// (or in squirts when its animated rate changes), moving along their
// direction, their size, colour and texture cell running through three
// segments over their lifespan, each drawn as a head quad facing the view
// position, a tail quad trailing behind it, or both. Batches of up to 100
// particles share one draw: each particle's quad rides on its own world
// matrix through indexed vertex blending. The owner (a model instance) sets
// the emitter's world matrix, animates it, steps it and draws it. Game
// thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/random15.h"
#include "engine/math/matrix.h"
#include "engine/model/effects/effect_quads.h"
#include "engine/model/qmx_model.h"
#include "engine/object/base_object.h"

namespace VL3D {

// The node flag of emitters whose head quads lie in the XY plane.
inline constexpr uint32_t kParticleXYQuadFlag = 1u << 20;

struct Particle {
  float age = 0.0f;
  float speed = 0.0f;
  Vector3 direction{0.0f, 1.0f, 0.0f};
  Vector3 side{-1.0f, 0.0f, 0.0f};
  float size = 0.0f;
  Vector3 position;  // world space
  uint32_t colour = 0;
  Matrix emitter;  // the emitter's world matrix at birth
  Matrix head;
  Matrix tail;
};

class CVLParticleController : public CVLBaseObject {
 public:
  CVLParticleController() = default;
  ~CVLParticleController() override;
  CVLParticleController(const CVLParticleController&) = delete;
  CVLParticleController& operator=(const CVLParticleController&) = delete;

  int32_t Release() override;

  // E_HANDLE without a model or emitter, or before the model has loaded.
  // The emitter record must outlive the controller.
  HRESULT Init(Qmx::CVLQmxModel* model, const Qmx::ParticleEmitter* emitter);
  // Replaces the texture (the controller takes over the caller's reference).
  void SetTexture(CVLResourceBase* texture);
  // Where spawn positions and directions are drawn from.
  void SetRandom(Random15* random) { random_ = random; }

  void SetWorldMatrix(const Matrix& world) { world_ = world; }
  // The animated parameters at a frame of a sequence; a squirting emitter
  // with a rate track is triggered when the rate turns to a new value above 0.
  void Animate(uint32_t frame, uint32_t start, uint32_t end);
  // One step; quads turn to face the view position.
  void Update(float dt, const Vector3& viewPosition);
  // 0 with nothing live; E_HANDLE without the shared quad buffers or a ready
  // texture.
  HRESULT Render(platform::gfx::IDevice& device);

  uint32_t Capacity() const { return capacity_; }
  uint32_t LiveCount() const { return static_cast<uint32_t>(last_ - first_ + 1); }
  int32_t First() const { return first_; }
  int32_t Last() const { return last_; }
  const Particle& ParticleAt(int32_t index) const { return particles_[size_t(index)]; }
  const Effects::Quad& HeadQuad(int32_t index) const { return heads_[size_t(index)]; }
  const Effects::Quad& TailQuad(int32_t index) const { return tails_[size_t(index)]; }
  bool HeadOn() const { return headOn_; }
  bool TailOn() const { return tailOn_; }
  bool SquirtTriggered() const { return squirtTriggered_; }
  float EmissionRate() const { return rate_; }
  Effects::EffectBlend Blend() const;

 private:
  void FreeParticles();
  uint32_t DueParticles(float dt);
  void Spawn(int32_t index, const Vector3& viewPosition);
  void Step(int32_t index, float dt, const Vector3& viewPosition);
  void Shade(int32_t index, const Vector3& viewPosition);
  uint32_t NextRandom();
  HRESULT RenderQuads(platform::gfx::IDevice& device, platform::gfx::IVertexBuffer& vertices, bool tails);

  Qmx::CVLQmxModel* model_ = nullptr;
  const Qmx::ParticleEmitter* emitter_ = nullptr;
  Effects::HeldTexture texture_;
  Random15 ownRandom_;
  Random15* random_ = nullptr;
  uint32_t filterMode_ = 0;
  bool headOn_ = true;
  bool tailOn_ = false;
  bool squirt_ = false;
  bool xyQuad_ = false;
  float speed_ = 0.0f;
  float variation_ = 0.0f;
  float extentX_ = 0.0f;
  float extentZ_ = 0.0f;
  float rate_ = 0.0f;
  float latitude_ = 0.0f;
  float lifespan_ = 0.0f;
  float middle_ = 0.0f;
  float tailLength_ = 0.0f;
  uint32_t columns_ = 1;
  uint32_t rows_ = 1;
  Vector3 pivot_;
  Matrix world_;
  uint32_t capacity_ = 0;
  std::vector<Particle> particles_;
  std::vector<Effects::Quad> heads_;
  std::vector<Effects::Quad> tails_;
  int32_t first_ = 0;
  int32_t last_ = -1;
  float accumulator_ = 0.0f;
  uint32_t emitted_ = 0;
  bool squirtTriggered_ = false;
  bool rateTracked_ = false;
  float lastSquirtRate_ = 0.0f;
};

}  // namespace VL3D
