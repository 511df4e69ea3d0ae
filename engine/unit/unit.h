// A model that walks: commands start and stop walking, running, walking
// backward, turning and jumping; each frame the movement step drives the
// physics character before the world steps, the physics sync takes its
// result back after, and the update runs the model and the arrival test.
// Animation hooks are empty here; derived units fill them. Game thread only.
#pragma once
#include <cstdint>

#include "engine/model/instance/model.h"
#include "engine/physics/unit_character.h"
#include "engine/unit/unit_dispatcher.h"
#include "engine/unit/unit_model.h"

namespace VL3D {

enum UnitMovement : int32_t {
  kUnitMoveNone = 0,
  kUnitMoveWalk = 1,
  kUnitMoveRun = 2,
  kUnitMoveBackward = 3,
};

enum UnitTurn : int32_t {
  kUnitTurnNone = 0,
  kUnitTurnLeft = 6,
  kUnitTurnRight = 7,
};

enum UnitAction : int32_t {
  kUnitActionNone = 0,
  kUnitActionJumpRequested = 4,
  kUnitActionAirborne = 5,
};

// Unsupported frames that still count as standing on the last ground.
inline constexpr int32_t kUnitGraceFrames = 5;
// Seconds in the air, outside a jump, before the unit counts as airborne.
inline constexpr float kUnitFallTime = 1.0f;
// A walk or run to a point that comes no nearer for this long is blocked
// (by a piece or a wall in the straight way) and stops as on arrival.
inline constexpr float kUnitBlockedTime = 0.5f;
// Coming nearer by less than this does not count as headway.
inline constexpr float kUnitHeadway = 1.0f;

class CVLUnit : public CVLModel {
 public:
  CVLUnit() = default;

  void Update(float dt, const Matrix& view, int32_t animate, int32_t effects) override;
  void UpdateMovement(float dt) override;
  virtual void SyncFromPhysics(float dt);

  virtual int32_t WalkForward();
  virtual int32_t RunForward();
  virtual int32_t WalkTo(const Vector3& point);
  virtual int32_t RunTo(const Vector3& point);
  virtual int32_t WalkBackward();
  virtual int32_t StartTurn(int32_t left);
  virtual int32_t Jump();
  virtual int32_t StopMove();
  virtual int32_t StopTurn(int32_t left);
  // 0 and nothing changed for a position or direction that is not finite, or
  // a direction with no horizontal part; the facing is kept level.
  virtual int32_t SetPositionAndDirection(const Vector3& position, const Vector3& direction);
  virtual int32_t SetBodyVelocity(const Vector3& velocity);
  virtual int32_t ResetPose();

  virtual void OnIdle() {}
  virtual void OnRun() {}
  virtual void OnWalk() {}
  virtual void OnBack() {}
  virtual void OnJumpStart() {}
  virtual void OnInAir() {}
  virtual void OnLand() {}
  virtual void OnLandWalk() {}
  virtual void OnLandBack() {}
  virtual void OnLandRun() {}
  virtual void OnTurnLeft() {}
  virtual void OnTurnRight() {}

  // The body's velocity; out is untouched without a body.
  void GetBodyVelocity(Vector3* out);

  void SetDispatcher(CVLUnitGISDispather* dispatcher) { dispatcher_ = dispatcher; }

  int32_t TargetActive() const { return targetActive_; }
  float Speed() const { return speed_; }
  float TurnRate() const { return turnRate_; }
  int32_t Movement() const { return movement_; }
  int32_t PendingMovement() const { return pendingMovement_; }
  // The movement taken up when a jump lands (a relayed full state sets it).
  void SetPendingMovement(int32_t movement) { pendingMovement_ = movement; }
  int32_t Turn() const { return turn_; }
  int32_t Action() const { return action_; }
  int32_t Pose() const { return pose_[0]; }
  float AirTime() const { return airTime_; }
  int32_t LastCharacterState() const { return lastCharacterState_; }

  float runSpeed = 180.0f;
  float walkSpeed = 90.0f;
  float backSpeed = 90.0f;
  float turnSpeed = 1.5707964f;

 protected:
  // Derived units set their poses here; ResetPose clears all three words.
  int32_t pose_[3] = {0, 0, 0};

 private:
  enum class Tell { kRun, kWalk, kBackward, kJump, kTurnLeft, kTurnRight };
  void TellDispatcher(Tell what, int32_t start);
  int32_t MoveTo(const Vector3& point, int32_t movement, float tolerance);
  int32_t StartMovement(int32_t movement);
  bool ReachedTarget() const;
  float DistanceToTarget() const;
  bool BlockedOnTheWay(float dt);
  phys::SurfaceInfo ChooseContact(UnitCharacter& character, bool jumpStarted);
  void Land();

  int32_t targetActive_ = 0;
  float targetPlane_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float nearestToTarget_ = 0.0f;  // the distance at the last headway
  float blockedTime_ = 0.0f;      // seconds since the last headway
  float speed_ = 0.0f;
  float turnRate_ = 0.0f;
  int32_t movement_ = kUnitMoveNone;
  int32_t pendingMovement_ = kUnitMoveNone;
  int32_t turn_ = kUnitTurnNone;
  int32_t action_ = kUnitActionNone;
  int32_t fallHookFired_ = 0;
  float airTime_ = 0.0f;
  int32_t lastCharacterState_ = 0;
  CVLUnitGISDispather* dispatcher_ = nullptr;
};

}  // namespace VL3D
