/*
 * Drives a scene model for a render-to-scene control. StartMove and StartTurn either apply a move
 * along the facing or a turn at once, or record a per-second rate and a time left that Step spends
 * frame by frame. Step advances the move, then the turn, and rebuilds the transform only when one
 * of them changed the placement. It then runs the engine model's update and returns bits for what
 * ended. UpdateTransform is overridden, so every rebuild from Load, a start, Step or SetReflect
 * also puts the ground mirror on the root matrix while reflection is on.
 */
#include "engine/ui/widgets/render_to_scene/ui_model.h"

#include <cmath>
#include <cstring>

#include "engine/ui/widgets/render_to_texture/model_file.h"

namespace VL3D::UI {

namespace {

bool Instant(float time) {
  // The band is open on both sides, so exactly ±kInstantTime still counts as timed; a small
  // negative time such as -0.00005 is also snapped to 0.
  return time > -kInstantTime && time < kInstantTime;
}

// The mirror in the plane through the origin with normal (0, -1, 0).
Matrix GroundMirror() {
  Matrix m;
  m.m[1][1] = -1.0f;
  return m;
}

}  // namespace

CVLUIModel::CVLUIModel() {
  AddRef();  // counted once, so its actions advance
}

bool CVLUIModel::SetName(const char* name) {
  // A name of exactly kUiModelNameMax bytes, as counted by strlen, is still accepted.
  if (name == nullptr || std::strlen(name) > kUiModelNameMax) return false;
  name_ = name;
  return true;
}

bool CVLUIModel::Load(CVLResManager* manager, const char* file, const Vector3& position,
                      const Vector3& angles, bool loadAll) {
  Qmx::CVLQmxModel* resource = LoadControlModel(manager, file, loadAll);
  if (resource == nullptr) return false;
  if (resource->State() == kResourceFailed) {
    resource->Release();
    return false;
  }
  BindResource(resource);
  if (loadAll) LoadAllLayouts();
  SetPosition(position);
  SetRotation(angles.x, angles.y, angles.z);
  SetDirection({0.0f, 0.0f, 1.0f});
  UpdateTransform();
  return true;
}

bool CVLUIModel::StartMove(float distance, float time) {
  if (!std::isfinite(distance) || !std::isfinite(time)) return false;
  // Snapping to exactly 0 sends a tiny time down the immediate path below, instead of dividing by
  // it.
  if (Instant(time)) time = 0.0f;
  moveTimeLeft_ = time;
  if (time == 0.0f) {
    SetPosition(Position() + Facing() * distance);
    UpdateTransform();
    moving_ = false;
    return true;
  }
  moving_ = true;
  moveDistance_ = distance;
  // The rate is distance per second; for example, 10 over 2 seconds gives 5, which Step multiplies
  // by the time it spends each frame.
  moveSpeed_ = distance / time;
  return true;
}

bool CVLUIModel::StartTurn(float x, float y, float z, float time) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(time)) return false;
  if (Instant(time)) time = 0.0f;
  turnTimeLeft_ = time;
  if (time == 0.0f) {
    TurnBy({x, y, z});
    UpdateTransform();
    turning_ = false;
    return true;
  }
  turning_ = true;
  turnAngles_ = {x, y, z};
  turnRates_ = {x / time, y / time, z / time};
  return true;
}

void CVLUIModel::TurnBy(const Vector3& angles) {
  // RotateFrame takes the facing-axis (z) angle first, then x, then y.
  RotateFrame(angles.z, angles.x, angles.y);
}

uint32_t CVLUIModel::Step(float dt, const Matrix& view) {
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  uint32_t bits = 0;
  bool placed = false;
  if (moving_) {
    const float left = moveTimeLeft_ - dt;
    float step = dt;
    if (left <= 0.0f) {
      // The last frame spends only what was left, so the move totals speed times time; for
      // example, with 0.03 left and dt 0.05, it moves by speed * 0.03.
      step = moveTimeLeft_;
      moveTimeLeft_ = 0.0f;
      moving_ = false;
      bits |= kMoveEnded;
    } else {
      moveTimeLeft_ = left;
    }
    SetPosition(Position() + Facing() * (moveSpeed_ * step));
    placed = true;
  }
  if (turning_) {
    const float left = turnTimeLeft_ - dt;
    float step = dt;
    if (left <= 0.0f) {
      step = turnTimeLeft_;
      turnTimeLeft_ = 0.0f;
      turning_ = false;
      bits |= kTurnEnded;
    } else {
      turnTimeLeft_ = left;
    }
    TurnBy(turnRates_ * step);
    placed = true;
  }
  // The build sets the root matrix from the plain world matrix: a mirrored
  // model is placed again once it is built.
  if (reflect_ && !IsReady() && EnsureReady()) placed = true;
  if (placed) UpdateTransform();
  // The engine update runs every frame, even when nothing moves, so actions keep playing.
  Update(dt, view, 1, 1);
  if (ActionEnded()) bits |= kActionEnded;
  return bits;
}

void CVLUIModel::SetReflect(bool on) {
  reflect_ = on;
  UpdateTransform();
}

void CVLUIModel::UpdateTransform() {
  CVLModel::UpdateTransform();
  if (!reflect_) return;
  // This replaces the root matrix that the base update set with the world matrix combined with the
  // y flip.
  const Matrix mirrored = MatrixMultiply(World(), GroundMirror());
  SetRootMatrix(&mirrored);
}

}  // namespace VL3D::UI
