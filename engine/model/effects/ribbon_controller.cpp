/*
 * Each step adds at most one segment, and only when the node's pivot, carried by the world matrix,
 * has moved since the last emission. Live segments occupy one contiguous slot range [first_,
 * last_] that grows at either end and shrinks from the front. A segment's counter counts the
 * moving steps since it was added, so it ranks segments newest first. LayOutStrip uses that rank
 * to place each quad's texture column and to chain gravity from newer edges to older ones. Without
 * Init the capacity is 0, and no segment is ever added.
 */
#include "engine/model/effects/ribbon_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/model/render_presets.h"
#include "engine/model/track_interpolation.h"
#include "platform/gfx/fixed_function.h"

namespace VL3D {

using namespace Effects;

CVLRibbonController::~CVLRibbonController() {
  FreeSegments();
}

int32_t CVLRibbonController::Release() {
  FreeSegments();
  texture_.Reset(nullptr);
  return CVLBaseObject::Release();
}

void CVLRibbonController::FreeSegments() {
  segments_ = {};
  quads_ = {};
  order_ = {};
  first_ = 0;
  last_ = -1;
}

void CVLRibbonController::SetTexture(CVLResourceBase* texture) {
  texture_.Reset(texture);
}

HRESULT CVLRibbonController::Init(Qmx::CVLQmxModel* model, const Qmx::RibbonEmitter* emitter) {
  if (model == nullptr || emitter == nullptr || !model->IsLoaded()) return E_HANDLE;
  model_ = model;
  emitter_ = emitter;
  const Qmx::ModelData& records = model->Records();
  const Qmx::RibbonEmitterData& data = emitter->data;

  // Drops any earlier texture, so a repeated Init, a material without a layer or a failed load
  // leaves the controller with none.
  SetTexture(nullptr);
  filterMode_ = shadingFlags_ = 0;
  if (data.materialId < records.materials.size() && !records.materials[data.materialId].layers.empty()) {
    const Qmx::Layer& layer = records.materials[data.materialId].layers[0];
    filterMode_ = layer.filterMode;
    shadingFlags_ = layer.shadingFlags;
    CVLResourceBase* texture = nullptr;
    if (Succeeded(model->LoadLayerTexture(layer.textureId, &texture))) SetTexture(texture);
  }

  heightAbove_ = data.heightAbove;
  heightBelow_ = data.heightBelow;
  alpha_ = data.alpha;
  lifespan_ = data.lifespan;
  emissionRate_ = data.emissionRate;
  gravity_ = data.gravity;
  colour_ = PackColour(alpha_ * 255.0f, data.color.x * 255.0f + 0.5f, data.color.y * 255.0f + 0.5f,
                       data.color.z * 255.0f + 0.5f);
  // A record without columns is read as one column.
  const uint32_t columns = std::max<uint32_t>(data.columns, 1);
  // u0_ and u1_ bound one texture column: with 4 columns and slot 6, u0_ is 2/4 = 0.5 and u1_ is
  // 0.75.
  u0_ = static_cast<float>(data.textureSlot % columns) / static_cast<float>(columns);
  u1_ = u0_ + 1.0f / static_cast<float>(columns);

  // Twice rate times lifespan slots, bounded by kMaxEffectCapacity: a rate of 10 and a lifespan of
  // 2 give 40.
  capacity_ = BoundedCount(double(emissionRate_) * double(lifespan_) * 2.0, kMaxEffectCapacity);
  segments_.assign(capacity_, Segment{});
  quads_.assign(capacity_, Quad{});
  // Vertices 0 and 1 lie on the lower edge (see AddSegment), so v runs from 0 below to 1 above.
  for (Quad& quad : quads_) {
    for (int k = 0; k < 4; ++k) {
      quad.vertex[k].colour = colour_;
      quad.vertex[k].v = k < 2 ? 0.0f : 1.0f;
    }
  }
  // order_ maps a segment's counter to its slot; -1 marks a rank no live segment holds.
  order_.assign(capacity_, -1);
  first_ = 0;
  last_ = -1;
  accumulator_ = 0.0f;
  emitted_ = 0;

  const int32_t id = emitter->node.objectId;
  pivot_ = id >= 0 && size_t(id) < records.pivots.size() ? records.pivots[size_t(id)] : Vector3{};
  MatrixSetIdentity(world_);
  firstEmission_ = firstSegment_ = true;
  return S_OK;
}

void CVLRibbonController::Animate(uint32_t frame, uint32_t start, uint32_t end) {
  if (emitter_ == nullptr) return;
  const struct {
    uint32_t tag;
    float* parameter;
  } animated[] = {
      {Qmx::Tag("KRHA"), &heightAbove_}, {Qmx::Tag("KRHB"), &heightBelow_}, {Qmx::Tag("KRAL"), &alpha_}};
  for (const auto& [tag, parameter] : animated) {
    const Qmx::Track* track = Qmx::FindTrack(emitter_->tracks, tag);
    float value[4];
    if (track != nullptr && Qmx::InterpolateTrack(*track, frame, start, end, value)) *parameter = value[0];
  }
  // New segments take the animated alpha.
  colour_ = (colour_ & 0x00FFFFFFu) | ToByte(alpha_ * 255.0f) << 24;
}

// Counts emissions within a window of one lifespan: total is rate times the time so far in the
// window, and due is what total has gained since the last call. Once the window reaches the
// lifespan, both restart at 0 and any time past it is dropped.
uint32_t CVLRibbonController::DueSegments(float dt) {
  accumulator_ += dt;
  const uint32_t total = BoundedCount(double(accumulator_) * emissionRate_, 0x7FFFFFFF);
  const uint32_t due = total > emitted_ ? total - emitted_ : 0;
  emitted_ += due;
  if (!(accumulator_ < lifespan_)) {
    accumulator_ = 0.0f;
    emitted_ = 0;
  }
  return due;
}

void CVLRibbonController::Update(float dt) {
  if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
  Vector3 d;
  bool stepped = false;
  // However many segments are due, at most one is added; the position is sampled only on emitting
  // steps, so d spans the movement since the previous emission.
  if (DueSegments(dt) > 0) {
    previous_ = current_;
    current_ = Vec3TransformCoord(pivot_, world_);
    // Without this, the first d would run from the zero current_ to the pivot.
    if (firstEmission_) {
      previous_ = current_;
      firstEmission_ = false;
    }
    up_ = Vec3TransformNormal({0.0f, 1.0f, 0.0f}, world_);
    d = current_ - previous_;
    stepped = true;
  }
  const bool moved = stepped && !(d == Vector3{});
  // Ageing comes first, so the new segment starts at age 0 and counter 0 while every older one has
  // already moved back one rank.
  AgeSegments(dt, moved);
  if (moved) AddSegment(d);
  if (LiveCount() > 0) LayOutStrip(dt);
}

// An expired slot is overwritten by the front slot and the front advances, which keeps the live
// range contiguous. The moved segment was already aged this step, because every slot before i has
// been visited.
void CVLRibbonController::AgeSegments(float dt, bool moved) {
  for (int32_t i = first_; i <= last_; ++i) {
    Segment& segment = segments_[size_t(i)];
    segment.age += dt;
    if (!(segment.age < lifespan_)) {
      segments_[size_t(i)] = segments_[size_t(first_)];
      quads_[size_t(i)] = quads_[size_t(first_)];
      ++first_;
    } else if (moved) {
      ++segment.counter;
    }
  }
}

// A new segment takes the slot before the front if there is one, else the slot after the back.
// With neither free it is dropped, and lastEdge_ keeps the previous edge.
void CVLRibbonController::AddSegment(const Vector3& d) {
  int32_t index = 0;
  if (first_ > 0) {
    index = --first_;
  } else if (last_ + 1 < int32_t(capacity_)) {
    index = ++last_;
  } else {
    return;  // full
  }
  // Moving along the up vector leaves no side: keep the last one.
  const Vector3 side = Vec3Normalize(Vec3Cross(d, up_));
  if (!(side == Vector3{}) && std::isfinite(side.x + side.y + side.z)) side_ = side;
  const Vector3 below = current_ - side_ * heightBelow_;
  const Vector3 above = current_ + side_ * heightAbove_;
  // The very first quad has both of its edges at the current position, so it has no length.
  if (firstSegment_) {
    lastEdge_[0] = below;
    lastEdge_[1] = above;
    firstSegment_ = false;
  }
  Quad& quad = quads_[size_t(index)];
  const Vector3 positions[4] = {below, lastEdge_[0], lastEdge_[1], above};
  for (int k = 0; k < 4; ++k) {
    quad.vertex[k].position = positions[k];
    quad.vertex[k].colour = colour_;
  }
  lastEdge_[0] = below;
  lastEdge_[1] = above;
  segments_[size_t(index)] = Segment{};
}

// Each live segment gets an equal share du of the texture column, placed by its counter with the
// newest at u0_. With u0_ 0.5, u1_ 0.75 and 5 live segments, du is 0.05, so counter 2 spans 0.6 to
// 0.65.
void CVLRibbonController::LayOutStrip(float dt) {
  const float du = (u1_ - u0_) / static_cast<float>(LiveCount());
  std::fill(order_.begin(), order_.end(), -1);
  for (int32_t i = first_; i <= last_; ++i) {
    const uint32_t counter = segments_[size_t(i)].counter;
    Quad& quad = quads_[size_t(i)];
    const float u = static_cast<float>(counter) * du + u0_;
    quad.vertex[0].u = quad.vertex[3].u = u;
    quad.vertex[1].u = quad.vertex[2].u = u + du;
    // A full strip keeps ageing its counters without new segments; those
    // past the table have no place in it.
    if (counter < capacity_) order_[counter] = i;
  }
  if (gravity_ == 0.0f) return;
  // Gravity pulls the older edge of each segment down by its age, and each
  // older segment's newer edge follows, so the strip stays joined.
  const float g = gravity_ * dt;
  const Quad* newer = nullptr;
  for (const int32_t i : order_) {
    if (i < 0) continue;
    Quad& quad = quads_[size_t(i)];
    const float drop = segments_[size_t(i)].age * g;
    quad.vertex[1].position.y -= drop;
    quad.vertex[2].position.y -= drop;
    if (newer != nullptr) {
      quad.vertex[0].position.y = newer->vertex[1].position.y;
      quad.vertex[3].position.y = newer->vertex[2].position.y;
    }
    newer = &quad;
  }
}

Effects::EffectBlend CVLRibbonController::Blend() const {
  switch (filterMode_) {
    case 3:
    case 4:
      return {kBlendDestAlpha, kBlendOpAdd};
    case 5:
    case 6:
      return {kBlendInvSourceAlpha, kBlendOpMax};
    default:
      return {kBlendInvSourceAlpha, kBlendOpAdd};
  }
}

HRESULT CVLRibbonController::Render(platform::gfx::IDevice& device) {
  if (LiveCount() == 0) return S_OK;
  platform::gfx::IVertexBuffer* vertices = nullptr;
  HRESULT hr = BeginEffectDraw(device, texture_.Get(), Blend(), &vertices);
  // The vertices are in world space, each on world matrix 0.
  if (Succeeded(hr)) hr = device.SetTransform(platform::gfx::kTsWorld, platform::gfx::Matrix::Identity());
  // Quads go in batches of up to kQuadCount, starting at the front; the first failure ends the
  // loop and is returned.
  for (int32_t i = first_; Succeeded(hr) && i <= last_; i += int32_t(Qmx::kQuadCount)) {
    const uint32_t count = std::min<uint32_t>(Qmx::kQuadCount, uint32_t(last_ - i + 1));
    hr = DrawQuadBatch(device, *vertices, &quads_[size_t(i)], count);
  }
  return hr;
}

}  // namespace VL3D
