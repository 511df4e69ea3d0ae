// The scene's frame: units and physics first (only once the home stands),
// then every model, the click effects, the camera, the loading progress and
// last the attachment point under the mouse, so that drawing, which follows,
// sees one consistent frame.
#include "client/scene/rv_scene.h"

namespace VL3D::Game {

void CRVSceneManager::Step(float dt) {
  const auto stage = [this](FrameStage s) {
    if (onFrameStage) onFrameStage(s);
  };
  const Matrix& view = Camera().View();
  if (sceneReady_) {
    stage(FrameStage::kUnitMovement);
    for (auto& [id, avatar] : avatars_) avatar->UpdateMovement(dt);
    stage(FrameStage::kPhysics);
    Physics().Step(dt);
    stage(FrameStage::kUnitSync);
    for (auto& [id, avatar] : avatars_) avatar->SyncFromPhysics(dt);
    stage(FrameStage::kUnitUpdate);
    for (auto& [id, avatar] : avatars_) avatar->Update(dt, view, 1, 1);
  }
  stage(FrameStage::kModels);
  for (const auto& object : editMode_ ? editObjects_ : homeObjects_) object->Update(dt, view, 1, 1);
  ForEachObject([dt, &view](const char*, CVLModel& object) { object.Update(dt, view, 1, 1); });
  if (skyBox_) skyBox_->Update(dt, view, 1, 1);
  stage(FrameStage::kEffects);
  UpdateEffects(dt);
  stage(FrameStage::kCamera);
  Camera().Update(dt);
  stage(FrameStage::kLoading);
  UpdateLoading();
  stage(FrameStage::kHover);
  UpdateAttachmentHover();
}

}  // namespace VL3D::Game
