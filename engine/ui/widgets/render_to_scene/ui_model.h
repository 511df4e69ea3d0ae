// CVLUIModel: a model of a render-to-scene control. Besides the engine
// model it keeps its name in the scene, its switches (lit, specular,
// visible, mirrored in the ground plane) and one timed move along its
// facing and one timed turn about its own axes, which its per-frame step
// advances and reports the end of.
#pragma once
#include <cstdint>
#include <string>

#include "engine/model/instance/model.h"

namespace VL3D::UI {

// Names of scene models hold at most this many characters.
inline constexpr size_t kUiModelNameMax = 64;
// Times within this of 0 make a move or turn happen at once.
inline constexpr float kInstantTime = 0.0001f;

// Result bits of CVLUIModel::Step.
inline constexpr uint32_t kMoveEnded = 1;
inline constexpr uint32_t kTurnEnded = 2;
inline constexpr uint32_t kActionEnded = 4;

class CVLUIModel : public CVLModel {
 public:
  CVLUIModel();

  // False (name unchanged) for null or more than 64 characters.
  bool SetName(const char* name);
  const std::string& Name() const { return name_; }

  // Loads the file through the manager (see model_file.h), binds it, and
  // with loadAll loads every layout; then places and turns the model
  // (yaw = ay, pitch = ax, roll = az) facing +z. False when no resource
  // comes of the file.
  bool Load(CVLResManager* manager, const char* file, const Vector3& position, const Vector3& angles,
            bool loadAll);

  // A distance along the facing over a time; a time within kInstantTime
  // of 0 moves at once. False (nothing started) for values that are not
  // finite.
  bool StartMove(float distance, float time);
  // Angles about the right (x), up (y) and facing (z) axes over a time.
  bool StartTurn(float x, float y, float z, float time);
  void StopMove() { moving_ = false; }
  void StopTurn() { turning_ = false; }
  bool IsMoving() const { return moving_; }
  bool IsTurning() const { return turning_; }
  float MoveTimeLeft() const { return moveTimeLeft_; }
  float TurnTimeLeft() const { return turnTimeLeft_; }
  float MoveSpeed() const { return moveSpeed_; }
  Vector3 TurnRates() const { return turnRates_; }

  // One frame: the move, then the turn, the transform when either ran, the
  // engine model's update; the result bits of what ended. Hidden models
  // step too.
  uint32_t Step(float dt, const Matrix& view);

  // The engine's transform, then the mirror in the ground plane when set.
  void UpdateTransform() override;

  bool lit = false;
  bool specular = false;
  bool visible = true;
  float farDistance = -1.0f;
  bool Reflect() const { return reflect_; }
  void SetReflect(bool on);

 private:
  void TurnBy(const Vector3& angles);

  std::string name_;
  bool reflect_ = false;
  bool moving_ = false;
  bool turning_ = false;
  float moveTimeLeft_ = 0.0f;
  float turnTimeLeft_ = 0.0f;
  Vector3 turnAngles_;
  float moveDistance_ = 0.0f;
  Vector3 turnRates_;
  float moveSpeed_ = 0.0f;
};

}  // namespace VL3D::UI
