// The scene's frame: units and physics first (only once the home stands),
// then every model, the click effects, the camera, the loading progress and
// last the attachment point under the mouse, so that drawing, which follows,
// sees one consistent frame.
#include "client/home/home_decoration.h"
#include "client/scene/rv_scene.h"

namespace VL3D::Game {

namespace {

// No ground of a home lies this deep: an avatar below it has left the world
// (off the edge of a home without ground around it, or pushed through the
// floor) and would fall for ever, with the camera after it.
constexpr float kLowestPoint = -1000.0f;

}  // namespace

void CRVSceneManager::CatchFallenAvatars() {
  for (auto& [id, avatar] : avatars_) {
    if (avatar->Position().y >= kLowestPoint) continue;
    Vector3 position{0.0f, kHomePieceHeight, 0.0f}, facing{0.0f, 0.0f, 1.0f};
    StartPoint(position, facing);
    // Placed first, so that the stop the local avatar reports carries the
    // start point to the other users.
    avatar->SetPositionAndDirection(position, facing);
    avatar->SetBodyVelocity({0.0f, 0.0f, 0.0f});
    avatar->StopMove();
    avatar->StopTurn(1);
    avatar->StopTurn(0);
  }
}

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
    CatchFallenAvatars();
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
  RunWaitingClick();
}

}  // namespace VL3D::Game
