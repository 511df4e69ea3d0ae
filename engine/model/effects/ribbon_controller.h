// The trail a moving node of a model leaves: one quad per segment emitted
// while the node moves, each dropped when it reaches the emitter's lifespan,
// drawn in world space as a strip with one column of the emitter's texture.
// The owner (a model instance) sets the world matrix of the emitter's node,
// animates the heights and alpha, steps the controller and draws it. Game
// thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/matrix.h"
#include "engine/model/effects/effect_quads.h"
#include "engine/model/qmx_model.h"
#include "engine/object/base_object.h"

namespace VL3D {

class CVLRibbonController : public CVLBaseObject {
 public:
  CVLRibbonController() = default;
  ~CVLRibbonController() override;
  CVLRibbonController(const CVLRibbonController&) = delete;
  CVLRibbonController& operator=(const CVLRibbonController&) = delete;

  // Frees the segments and releases the texture.
  int32_t Release() override;

  // E_HANDLE without a model or emitter, or before the model has loaded.
  // The texture is the first layer's of the emitter's material, loaded
  // through the model; the emitter record must outlive the controller.
  HRESULT Init(Qmx::CVLQmxModel* model, const Qmx::RibbonEmitter* emitter);
  // Replaces the texture (the controller takes over the caller's reference).
  void SetTexture(CVLResourceBase* texture);

  void SetWorldMatrix(const Matrix& world) { world_ = world; }
  // Heights and alpha from the emitter's tracks at a frame of a sequence;
  // a track without a value there keeps the parameter.
  void Animate(uint32_t frame, uint32_t start, uint32_t end);
  void Update(float dt);
  // 0 with nothing to draw; E_HANDLE without the shared quad buffers or a
  // ready texture.
  HRESULT Render(platform::gfx::IDevice& device);

  uint32_t Capacity() const { return capacity_; }
  uint32_t LiveCount() const { return static_cast<uint32_t>(last_ - first_ + 1); }
  int32_t First() const { return first_; }
  int32_t Last() const { return last_; }
  const Effects::Quad& SegmentQuad(int32_t index) const { return quads_[size_t(index)]; }
  float SegmentAge(int32_t index) const { return segments_[size_t(index)].age; }
  uint32_t Colour() const { return colour_; }
  float U0() const { return u0_; }
  float U1() const { return u1_; }
  float HeightAbove() const { return heightAbove_; }
  float HeightBelow() const { return heightBelow_; }
  float Alpha() const { return alpha_; }
  Effects::EffectBlend Blend() const;

 private:
  struct Segment {
    float age = 0.0f;
    uint32_t counter = 0;
  };

  void FreeSegments();
  // Emitted segments due this step (the emission window of one lifespan).
  uint32_t DueSegments(float dt);
  void AgeSegments(float dt, bool moved);
  void AddSegment(const Vector3& d);
  void LayOutStrip(float dt);

  Qmx::CVLQmxModel* model_ = nullptr;
  const Qmx::RibbonEmitter* emitter_ = nullptr;
  Effects::HeldTexture texture_;
  uint32_t filterMode_ = 0;
  uint32_t shadingFlags_ = 0;
  float heightAbove_ = 0.0f;
  float heightBelow_ = 0.0f;
  float alpha_ = 0.0f;
  float lifespan_ = 0.0f;
  uint32_t emissionRate_ = 0;
  float gravity_ = 0.0f;
  uint32_t colour_ = 0;
  float u0_ = 0.0f;
  float u1_ = 1.0f;
  uint32_t capacity_ = 0;
  std::vector<Segment> segments_;
  std::vector<Effects::Quad> quads_;
  std::vector<int32_t> order_;
  int32_t first_ = 0;
  int32_t last_ = -1;
  float accumulator_ = 0.0f;
  uint32_t emitted_ = 0;
  Vector3 pivot_;
  Vector3 current_;
  Vector3 previous_;
  Vector3 up_{0.0f, 1.0f, 0.0f};
  Vector3 side_{1.0f, 0.0f, 0.0f};
  Vector3 lastEdge_[2];
  Matrix world_;
  bool firstEmission_ = true;
  bool firstSegment_ = true;
};

}  // namespace VL3D
