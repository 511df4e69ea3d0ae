// A unit on a minimal model frame for the tests: position and facing kept
// here, every hook and dispatcher call written to one log in order.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/model_physics.h"
#include "engine/unit/unit.h"

namespace unit_test {

using Vec3 = VL3D::Vector3;

struct Log {
  std::vector<std::string> entries;
  void Add(const std::string& entry) { entries.push_back(entry); }
  // One space goes between entries, so {"jumpstart", "land"} gives "jumpstart land", and an empty
  // log gives "".
  std::string Joined() const {
    std::string all;
    for (const std::string& e : entries) all += (all.empty() ? "" : " ") + e;
    return all;
  }
  void Clear() { entries.clear(); }
};

// Logs "tell:" plus the action and "+" when start is nonzero or "-" when it is zero, so OnRun(1,
// ...) logs "tell:run+"; the vectors are not recorded. The log is held by reference and must
// outlive the dispatcher.
class LogDispatcher final : public VL3D::CVLUnitGISDispather {
 public:
  explicit LogDispatcher(Log& log) : log_(log) {}
  void OnRun(int32_t start, const Vec3&, const Vec3&) override { Tell("run", start); }
  void OnWalk(int32_t start, const Vec3&, const Vec3&) override { Tell("walk", start); }
  void OnWalkBackward(int32_t start, const Vec3&, const Vec3&) override { Tell("back", start); }
  void OnJump(int32_t start, const Vec3&, const Vec3&) override { Tell("jump", start); }
  void OnTurnLeft(int32_t start, const Vec3&, const Vec3&) override { Tell("left", start); }
  void OnTurnRight(int32_t start, const Vec3&, const Vec3&) override { Tell("right", start); }

 private:
  void Tell(const char* what, int32_t start) { log_.Add(std::string("tell:") + what + (start ? "+" : "-")); }
  Log& log_;
};

class TestUnit : public VL3D::CVLUnit {
 public:
  // Without a log the hooks record nothing.
  explicit TestUnit(Log* log = nullptr) : log_(log) {}

  Vec3 Position() const override { return position; }
  void SetPosition(const Vec3& p) override { position = p; }
  Vec3 Facing() const override { return facing; }
  Vec3 Up() const override { return {0.0f, 1.0f, 0.0f}; }
  void SetDirection(const Vec3& d) override { facing = VL3D::Vec3Normalize(d); }
  // Only the angle about up is used, turning facing in the x-z plane: facing (0,0,1) turned by
  // pi/2 becomes (1,0,0); the other two angles are ignored.
  void RotateFrame(float, float, float aboutUp) override {
    const float c = std::cos(aboutUp);
    const float s = std::sin(aboutUp);
    facing = {facing.x * c + facing.z * s, facing.y, -facing.x * s + facing.z * c};
  }
  void UpdateTransform() override { ++transforms; }
  void ModelUpdate(float, const VL3D::Matrix&, int32_t, int32_t) override {}
  bool ActionEnded() const override { return actionEnded; }
  // A scripted character wins; otherwise the physics part serves only once it has a character, so
  // before CreateCharacter the unit has none.
  VL3D::UnitCharacter* Character() override {
    if (character != nullptr) return character;
    return physics.HasCharacter() ? &physics : nullptr;
  }

  void OnIdle() override { Hook("idle"); }
  void OnRun() override { Hook("run"); }
  void OnWalk() override { Hook("walk"); }
  void OnBack() override { Hook("back"); }
  void OnJumpStart() override { Hook("jumpstart"); }
  void OnInAir() override { Hook("inair"); }
  void OnLand() override { Hook("land"); }
  void OnLandWalk() override { Hook("landwalk"); }
  void OnLandBack() override { Hook("landback"); }
  void OnLandRun() override { Hook("landrun"); }
  void OnTurnLeft() override { Hook("turnleft"); }
  void OnTurnRight() override { Hook("turnright"); }

  // Writes the same value into all three pose_ slots.
  void SetPoseWord(int32_t pose) { pose_[0] = pose_[1] = pose_[2] = pose; }

  Vec3 position;
  Vec3 facing{0.0f, 0.0f, 1.0f};
  bool actionEnded = false;
  int transforms = 0;
  VL3D::UnitCharacter* character = nullptr;  // a scripted one, else the physics part's
  VL3D::ModelPhysics physics;

 private:
  void Hook(const char* name) {
    if (log_ != nullptr) log_->Add(name);
  }
  Log* log_;
};

}  // namespace unit_test
