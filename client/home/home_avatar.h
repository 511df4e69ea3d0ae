// What the home controller asks of an avatar (the user's own or another
// user's). The avatar class of the scene implements it; tests use a
// recording stand-in.
#pragma once
#include <cstdint>

#include "client/home/home_types.h"
#include "platform/core/result.h"

namespace VL3D::Game {

class IHomeAvatar {
 public:
  virtual ~IHomeAvatar() = default;

  // Entering a home: position, facing, codes, appearance, pose and seat.
  virtual void SetUp(const AvatarSetUp& record) = 0;
  // Loads (or reloads) the model of the avatar's role.
  virtual HRESULT Load() = 0;
  virtual void MarkServerDriven() = 0;
  // Back to standing, without a seat.
  virtual void ResetPose() = 0;
  // The avatar's own record again: position, facing, movement and turn codes.
  virtual void ApplyRemoteState(const Float3& position, const Float3& facing, uint32_t movementCode,
                                uint32_t turnCode) = 0;
  virtual void StepMovement(float seconds) = 0;
  // Replaces the decoration values (at most 12) and applies them.
  virtual void SetDecoration(const uint32_t* values, uint32_t count) = 0;
  // Plays a named action or emotion ("talk", "dance", ...).
  virtual void PlayAction(const char* name) = 0;
  virtual void Sit(uint32_t objectValue, uint32_t seatValue) = 0;
  virtual void Lie(uint32_t objectValue, uint32_t seatValue) = 0;
  // Seated or lying on that seat now.
  virtual bool HoldsSeat(uint32_t objectValue, uint32_t seatValue) const = 0;
  // Places the avatar at a point with zero velocity, stopped, both turns
  // stopped, in its idle pose.
  virtual void ResetToPoint(const Float3& position, const Float3& facing) = 0;

  virtual AvatarMotion Motion() const = 0;
  virtual void SetPositionAndFacing(const Float3& position, const Float3& facing) = 0;
  // Runs to a point of the floor and stops there.
  virtual void RunTo(const Float3& point) = 0;
  virtual void WalkForward() = 0;
  virtual void RunForward() = 0;
  virtual void WalkBackward() = 0;
  virtual void Jump() = 0;
  virtual void StopMoving() = 0;
  virtual void StartTurnLeft() = 0;
  virtual void StopTurnLeft() = 0;
  virtual void StartTurnRight() = 0;
  virtual void StopTurnRight() = 0;
  // 1 walk, 2 run, 3 backward.
  virtual void SetPendingMovement(uint32_t state) = 0;

  // The name label above the head.
  virtual void ShowLabel(const char* text, float seconds) = 0;
  virtual void SetDisplayInfo(const char* first, const char* second) = 0;
  virtual bool HasVisibleLabel() const = 0;
  // The label shows a chat line, not only the name.
  virtual bool LabelShowsLine() const = 0;
  // How far into the picture the label stands (the projected depth of its
  // point: larger is farther), so that nearer labels are drawn over farther.
  virtual float LabelDepth() const = 0;
  virtual void DrawLabel(void* renderContext, uint32_t value) = 0;
};

}  // namespace VL3D::Game
