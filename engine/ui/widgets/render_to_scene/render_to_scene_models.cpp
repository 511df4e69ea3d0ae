// The models of a render-to-scene control, found by exact name.
#include <cmath>
#include <cstring>

#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/widgets/render_to_scene/render_to_scene.h"

namespace VL3D::UI {

bool CVLRenderToScene::AddModel(const char* name, const char* file, const Vector3& position,
                                const Vector3& angles, bool loadAll) {
  // A null name or file, or a name already in use, fails before anything is loaded.
  if (name == nullptr || file == nullptr || FindModel(name) != nullptr) return false;
  auto model = std::make_unique<CVLUIModel>();
  // When the name is refused, the new model is freed and the list stays as it was.
  if (!model->SetName(name)) return false;
  IUiResources* resources = Resources();
  // With no resources a null model manager is passed to Load.
  if (!model->Load(resources != nullptr ? resources->ModelManager() : nullptr, file, position, angles,
                   loadAll))
    return false;
  // Whether the model is lit is taken from the scene's lighting at the moment it is added.
  model->lit = lighting;
  models_.push_back(std::move(model));
  return true;
}

CVLUIModel* CVLRenderToScene::FindModel(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& model : models_) {
    // The first model whose name compares equal is returned.
    if (model->Name() == name) return model.get();
  }
  return nullptr;
}

bool CVLRenderToScene::DeleteModel(const char* name) {
  CVLUIModel* model = FindModel(name);
  if (model == nullptr) return false;
  // A notice still to be raised for it this frame is dropped.
  for (CVLUIModel*& finished : finishedModels_) {
    // The entry is set to null rather than removed, so RaiseNotices still finds the bits for each
    // model at the same index.
    if (finished == model) finished = nullptr;
  }
  for (auto it = models_.begin(); it != models_.end(); ++it) {
    if (it->get() == model) {
      models_.erase(it);
      break;
    }
  }
  return true;
}

void CVLRenderToScene::ClearModels() {
  // Emptying both notice lists makes a notice pass that is running stop at its next size check.
  ClearFinished();
  models_.clear();
  models_.shrink_to_fit();
}

bool CVLRenderToScene::SetModelDirection(const char* name, const Vector3& direction) {
  CVLUIModel* model = FindModel(name);
  if (model == nullptr) return false;
  if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z)) return false;
  // A direction of length 0 is refused, and the model keeps its facing.
  if (Vec3Length(direction) == 0.0f) return false;
  model->SetDirection(direction);
  model->UpdateTransform();
  return true;
}

}  // namespace VL3D::UI
