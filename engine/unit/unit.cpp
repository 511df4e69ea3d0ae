#include "engine/unit/unit.h"

#include <cmath>

#include "engine/physics/vector_convert.h"

namespace VL3D {

namespace {

bool IsFinite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

constexpr float kWalkToTolerance = 0.001f;
constexpr float kRunToTolerance = 0.1f;

bool Within(float value, float tolerance) {
  return value > -tolerance && value < tolerance;
}

}  // namespace

void CVLUnit::TellDispatcher(Tell what, int32_t start) {
  if (dispatcher_ == nullptr) return;
  const Vector3 position = Position();
  const Vector3 facing = Facing();
  switch (what) {
    case Tell::kRun:
      return dispatcher_->OnRun(start, position, facing);
    case Tell::kWalk:
      return dispatcher_->OnWalk(start, position, facing);
    case Tell::kBackward:
      return dispatcher_->OnWalkBackward(start, position, facing);
    case Tell::kJump:
      return dispatcher_->OnJump(start, position, facing);
    case Tell::kTurnLeft:
      return dispatcher_->OnTurnLeft(start, position, facing);
    case Tell::kTurnRight:
      return dispatcher_->OnTurnRight(start, position, facing);
  }
}

int32_t CVLUnit::StartMovement(int32_t movement) {
  ResetPose();
  targetActive_ = 0;
  if (movement_ == movement) return 0;
  if (action_ == kUnitActionAirborne && movement_ != kUnitMoveNone) {
    pendingMovement_ = movement;
    return 0;
  }
  movement_ = movement;
  switch (movement) {
    case kUnitMoveWalk:
      speed_ = walkSpeed;
      TellDispatcher(Tell::kWalk, 1);
      OnWalk();
      break;
    case kUnitMoveRun:
      speed_ = runSpeed;
      TellDispatcher(Tell::kRun, 1);
      if (action_ == kUnitActionNone) OnRun();
      break;
    default:
      speed_ = -backSpeed;
      TellDispatcher(Tell::kBackward, 1);
      OnBack();
      break;
  }
  return 1;
}

int32_t CVLUnit::WalkForward() {
  return StartMovement(kUnitMoveWalk);
}
int32_t CVLUnit::RunForward() {
  return StartMovement(kUnitMoveRun);
}
int32_t CVLUnit::WalkBackward() {
  return StartMovement(kUnitMoveBackward);
}

// Both walking and running face the target level: a facing that leans up or
// down would tilt the model off its up axis.
int32_t CVLUnit::MoveTo(const Vector3& point, int32_t movement, float tolerance) {
  ResetPose();
  if (action_ == kUnitActionAirborne || !IsFinite(point)) return 0;
  const Vector3 position = Position();
  Vector3 toward = point - position;
  if (Within(toward.x, tolerance) && Within(toward.z, tolerance)) return 0;
  toward.y = 0.0f;
  const Vector3 normal = Vec3Normalize(toward);
  speed_ = movement == kUnitMoveRun ? runSpeed : walkSpeed;
  movement_ = movement;
  targetPlane_[0] = normal.x;
  targetPlane_[1] = normal.y;
  targetPlane_[2] = normal.z;
  targetPlane_[3] = -Vec3Dot(normal, point);
  SetPositionAndDirection(position, toward);
  targetActive_ = 1;
  nearestToTarget_ = DistanceToTarget();
  blockedTime_ = 0.0f;
  if (movement == kUnitMoveRun) {
    TellDispatcher(Tell::kRun, 1);
    if (action_ == kUnitActionNone) OnRun();
  } else {
    TellDispatcher(Tell::kWalk, 1);
    if (action_ == kUnitActionNone) OnWalk();
  }
  return 1;
}

int32_t CVLUnit::WalkTo(const Vector3& point) {
  return MoveTo(point, kUnitMoveWalk, kWalkToTolerance);
}
int32_t CVLUnit::RunTo(const Vector3& point) {
  return MoveTo(point, kUnitMoveRun, kRunToTolerance);
}

int32_t CVLUnit::StartTurn(int32_t left) {
  ResetPose();
  if (left) {
    turnRate_ = -turnSpeed;
    turn_ = kUnitTurnLeft;
    TellDispatcher(Tell::kTurnLeft, 1);
    OnTurnLeft();
  } else {
    turnRate_ = turnSpeed;
    turn_ = kUnitTurnRight;
    TellDispatcher(Tell::kTurnRight, 1);
    OnTurnRight();
  }
  return 1;
}

int32_t CVLUnit::StopTurn(int32_t left) {
  ResetPose();
  const int32_t turn = left ? kUnitTurnLeft : kUnitTurnRight;
  if (turn_ != turn) return 0;
  turnRate_ = 0.0f;
  turn_ = kUnitTurnNone;
  TellDispatcher(left ? Tell::kTurnLeft : Tell::kTurnRight, 0);
  if (movement_ == kUnitMoveNone && action_ == kUnitActionNone) OnIdle();
  return 1;
}

int32_t CVLUnit::Jump() {
  ResetPose();
  if (action_ != kUnitActionNone) return 0;
  action_ = kUnitActionJumpRequested;
  pendingMovement_ = movement_;
  TellDispatcher(Tell::kJump, 1);
  OnJumpStart();
  return 1;
}

int32_t CVLUnit::StopMove() {
  ResetPose();
  targetActive_ = 0;
  if (action_ != kUnitActionNone) {
    pendingMovement_ = kUnitMoveNone;
    return 0;
  }
  switch (movement_) {
    case kUnitMoveRun:
      TellDispatcher(Tell::kRun, 0);
      break;
    case kUnitMoveWalk:
      TellDispatcher(Tell::kWalk, 0);
      break;
    case kUnitMoveBackward:
      TellDispatcher(Tell::kBackward, 0);
      break;
    default:
      break;
  }
  speed_ = 0.0f;
  movement_ = kUnitMoveNone;
  if (turn_ == kUnitTurnLeft) {
    OnTurnLeft();
  } else if (turn_ == kUnitTurnRight) {
    OnTurnRight();
  } else {
    OnIdle();
  }
  return 1;
}

// The facing stays level: a direction along the up axis (or none at all)
// has no level part, so the unit is placed and keeps the facing it had.
int32_t CVLUnit::SetPositionAndDirection(const Vector3& position, const Vector3& direction) {
  if (!IsFinite(position) || !IsFinite(direction)) return 0;
  const Vector3 up = Vec3Normalize(Up());
  const Vector3 level = direction - up * Vec3Dot(direction, up);
  SetPosition(position);
  if (Vec3Length(level) > 1e-6f) SetDirection(Vec3Normalize(level));
  UpdateTransform();
  if (UnitCharacter* character = Character()) {
    Vector3 body = position;
    body.y += character->Keep().verticalOffset;
    character->SetBodyPosition(ToPhysics(body));
  }
  return 1;
}

int32_t CVLUnit::SetBodyVelocity(const Vector3& velocity) {
  UnitCharacter* character = Character();
  if (character == nullptr || !IsFinite(velocity)) return 0;
  character->SetBodyVelocity(ToPhysics(velocity));
  return 1;
}

void CVLUnit::GetBodyVelocity(Vector3* out) {
  UnitCharacter* character = Character();
  if (character != nullptr && out != nullptr) *out = FromPhysics(character->BodyVelocity());
}

int32_t CVLUnit::ResetPose() {
  pose_[0] = pose_[1] = pose_[2] = 0;
  return 0;
}

// The support under the body, with a grace: the first frames without a
// surface to stand on (none, or only one too steep, as over the rounded
// edge of a ledge) use the last ground, so stepping off a small edge does not
// start a fall. The grace is five unsupported frames counted across short
// supported stretches; only a counter past it starts again on ground. A jump
// gives the grace up at once.
phys::SurfaceInfo CVLUnit::ChooseContact(UnitCharacter& character, bool jumpStarted) {
  CharacterKeep& keep = character.Keep();
  phys::SurfaceInfo surface = character.CheckSupport();
  if (surface.supportedState == phys::kSupported) {
    keep.groundContact = surface;
    if (keep.unsupportedFrames > kUnitGraceFrames) keep.unsupportedFrames = 0;
  } else {
    const int32_t before = keep.unsupportedFrames;
    if (before < kUnitGraceFrames) surface = keep.groundContact;
    if (before < INT32_MAX) keep.unsupportedFrames = before + 1;
  }
  if (jumpStarted) keep.unsupportedFrames = kUnitGraceFrames;
  return surface;
}

void CVLUnit::UpdateMovement(float dt) {
  if (turn_ != kUnitTurnNone && action_ == kUnitActionNone) {
    RotateFrame(0.0f, 0.0f, dt * turnRate_);
    UpdateTransform();
  }
  UnitCharacter* character = Character();
  if (character == nullptr) return;

  phys::CharacterInput input;
  if (speed_ > 0.0f) {
    input.inputUD = walkSpeed > 0.0f ? -speed_ / walkSpeed : -1.0f;
  } else if (speed_ < 0.0f) {
    input.inputUD = 1.0f;
  }
  const bool jumpStarted = action_ == kUnitActionJumpRequested;
  if (jumpStarted) action_ = kUnitActionAirborne;
  input.wantJump = jumpStarted;
  input.up = ToPhysics(Up());
  input.forward = ToPhysics(Facing());
  input.deltaTime = dt;
  if (dt > 0.0f) {
    input.invDeltaTime = 1.0f / dt;
    input.position = character->BodyPosition();
  } else {
    input.invDeltaTime = 50.0f;
    input.position = ToPhysics(Position());
  }
  input.gravity = character->Keep().gravity;
  input.velocity = character->BodyVelocity();
  if (speed_ == 0.0f) {
    input.velocity.x = 0.0f;
    input.velocity.z = 0.0f;
  }
  input.surface = ChooseContact(*character, jumpStarted);
  character->SetBodyVelocity(character->UpdateContext(input));
}

void CVLUnit::Land() {
  airTime_ = 0.0f;
  const int32_t previous = movement_;
  movement_ = pendingMovement_;
  pendingMovement_ = kUnitMoveNone;
  fallHookFired_ = 0;
  action_ = kUnitActionNone;
  if (previous == kUnitMoveNone) {
    OnLand();
  } else if (movement_ == kUnitMoveNone) {
    speed_ = 0.0f;
    TellDispatcher(Tell::kJump, 0);
    OnLand();
  } else if (movement_ == kUnitMoveRun) {
    speed_ = runSpeed;
    OnLandRun();
  } else if (movement_ == kUnitMoveWalk) {
    speed_ = walkSpeed;
    OnLandWalk();
  } else {
    speed_ = -backSpeed;
    OnLandBack();
  }
}

void CVLUnit::SyncFromPhysics(float dt) {
  ModelSyncFromPhysics();
  UnitCharacter* character = Character();
  const int32_t state = character != nullptr ? character->State() : phys::kCharacterOnGround;
  if (action_ != kUnitActionAirborne) {
    if (action_ == kUnitActionNone && state == phys::kCharacterInAir) {
      airTime_ += dt;
      if (airTime_ > kUnitFallTime) {
        pendingMovement_ = movement_;
        action_ = kUnitActionAirborne;
        fallHookFired_ = 1;
        OnInAir();
        airTime_ = 0.0f;
      }
    } else if (state == phys::kCharacterOnGround) {
      // Separate short drops (stairs, small ledges) do not add up to a fall.
      airTime_ = 0.0f;
    }
  } else if (state == phys::kCharacterOnGround) {
    Land();
  }
  lastCharacterState_ = state;
}

// The target is reached once the unit stands on, or has crossed, the plane
// through it, or can no longer come nearer along its facing (turned parallel
// to the plane or away from it).
bool CVLUnit::ReachedTarget() const {
  const Vector3 normal{targetPlane_[0], targetPlane_[1], targetPlane_[2]};
  const Vector3 position = Position();
  const Vector3 facing = Facing();
  const float distance = Vec3Dot(normal, position) + targetPlane_[3];
  const float approach = Vec3Dot(normal, facing);
  if (distance * approach >= 0.0f) return true;
  const Vector3 left = facing * (distance / approach);
  return Within(left.x, kWalkToTolerance) && Within(left.z, kWalkToTolerance);
}

// How far the unit still is from the target's plane (negative past it).
float CVLUnit::DistanceToTarget() const {
  const Vector3 normal{targetPlane_[0], targetPlane_[1], targetPlane_[2]};
  return -(Vec3Dot(normal, Position()) + targetPlane_[3]);
}

// A unit that has come no nearer to its target for a while is held by
// something in the straight way; without this it would run on the spot
// for ever, and be seen running by everyone else. The time in a jump or a
// fall does not count: the unit is not pushing against anything then.
bool CVLUnit::BlockedOnTheWay(float dt) {
  const float distance = DistanceToTarget();
  if (distance < nearestToTarget_ - kUnitHeadway) {
    nearestToTarget_ = distance;
    blockedTime_ = 0.0f;
    return false;
  }
  if (action_ != kUnitActionNone || !(dt > 0.0f)) return false;
  blockedTime_ += dt;
  return blockedTime_ >= kUnitBlockedTime;
}

void CVLUnit::Update(float dt, const Matrix& view, int32_t animate, int32_t effects) {
  ModelUpdate(dt, view, animate, effects);
  if (ActionEnded()) {
    if (turn_ == kUnitTurnNone && movement_ == kUnitMoveNone && action_ == kUnitActionNone) {
      OnIdle();
    } else if (!fallHookFired_ && lastCharacterState_ == phys::kCharacterInAir) {
      OnInAir();
      fallHookFired_ = 1;
    }
  }
  if (targetActive_ && (ReachedTarget() || BlockedOnTheWay(dt))) {
    StopMove();
    targetActive_ = 0;
  }
}

}  // namespace VL3D
