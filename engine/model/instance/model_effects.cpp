// The particle and ribbon controllers of a model instance: made once the
// resource is built, placed on their emitters' nodes and stepped each frame,
// drawn after the model.
#include <algorithm>

#include "engine/model/instance/model.h"

namespace VL3D {

// An emitter whose controller fails Init gets no controller.
void CVLModel::MakeEffects() {
  particles_.clear();
  ribbons_.clear();
  const Qmx::ModelData& records = resource_->Records();
  for (const Qmx::ParticleEmitter& emitter : records.particleEmitters) {
    auto controller = std::make_unique<CVLParticleController>();
    if (Succeeded(controller->Init(resource_, &emitter))) particles_.push_back(std::move(controller));
  }
  for (const Qmx::RibbonEmitter& emitter : records.ribbonEmitters) {
    auto controller = std::make_unique<CVLRibbonController>();
    if (Succeeded(controller->Init(resource_, &emitter))) ribbons_.push_back(std::move(controller));
  }
}

void CVLModel::UpdateEffects(float dt, const Matrix& view) {
  if (particles_.empty() && ribbons_.empty()) return;
  Matrix eye;
  // The camera position is the translation row of the inverse view matrix. A view that cannot be
  // inverted gives the origin.
  const Vector3 viewPosition =
      MatrixInverse(eye, view) ? Vector3{eye.m[3][0], eye.m[3][1], eye.m[3][2]} : Vector3{};
  // Without a running action, the controllers are not animated this frame but still update.
  const bool animated = current_.record != nullptr;
  const Matrix identity;
  const Qmx::ModelData& records = resource_->Records();
  for (size_t i = 0; i < particles_.size(); ++i) {
    CVLParticleController& p = *particles_[i];
    const Matrix* node = GetBoneMatrix(records.particleEmitters[i].node.objectId);
    // An emitter whose node has no bone matrix stands at the identity.
    p.SetWorldMatrix(node != nullptr ? *node : identity);
    if (animated) p.Animate(current_.frame, current_.start, current_.end);
    p.Update(dt, viewPosition);
  }
  for (size_t i = 0; i < ribbons_.size(); ++i) {
    CVLRibbonController& r = *ribbons_[i];
    const Matrix* node = GetBoneMatrix(records.ribbonEmitters[i].node.objectId);
    r.SetWorldMatrix(node != nullptr ? *node : identity);
    if (animated) r.Animate(current_.frame, current_.start, current_.end);
    r.Update(dt);
  }
}

HRESULT CVLModel::RenderParticles(platform::gfx::IDevice& device, float dt) {
  if (!ready_) return E_HANDLE;
  // This model's own particles are drawn first, then each child's in slot order, down through
  // every level of children.
  for (const auto& controller : particles_) controller->Render(device);
  for (const auto& child : children_) {
    if (child != nullptr) child->RenderParticles(device, dt);
  }
  return S_OK;
}

bool CVLModel::CarriesParticles() const {
  if (!particles_.empty()) return true;
  // True if this model, or any attached child at any depth, has a particle controller.
  return std::any_of(children_.begin(), children_.end(),
                     [](const auto& child) { return child != nullptr && child->CarriesParticles(); });
}

bool CVLModel::CarriesRibbons() const {
  // True if this model, or any attached child at any depth, has a ribbon controller.
  if (!ribbons_.empty()) return true;
  return std::any_of(children_.begin(), children_.end(),
                     [](const auto& child) { return child != nullptr && child->CarriesRibbons(); });
}

HRESULT CVLModel::RenderRibbons(platform::gfx::IDevice& device, float dt) {
  if (!ready_) return E_HANDLE;
  // Same order as RenderParticles: this model's own ribbons first, then each child's.
  for (const auto& controller : ribbons_) controller->Render(device);
  for (const auto& child : children_) {
    if (child != nullptr) child->RenderRibbons(device, dt);
  }
  return S_OK;
}

}  // namespace VL3D
