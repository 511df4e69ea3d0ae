// A user's avatar in a home: a unit whose model comes from the user's role,
// dressed by the user's decoration list, playing the avatar's named actions,
// sitting or lying on furniture through "attach_haunch" points, carrying its
// name on a texture and a name label with a chat line above its head.
// Game thread only.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/bridge/script_bridge.h"
#include "client/scene/player_label.h"
#include "client/scene/seat_exit.h"
#include "engine/core/random15.h"
#include "engine/unit/unit.h"
#include "platform/gfx/device.h"

namespace VL3D {
class CVLCamera;
}

namespace VL3D::Game {

enum PlayerPose : int32_t { kPoseStanding = 0, kPoseSeated = 8, kPoseLying = 9 };

enum MovementCode : uint32_t {
  kCodeWalk = 10,
  kCodeRun = 11,
  kCodeBackward = 12,
  kCodeTurnLeft = 13,
  kCodeTurnRight = 14,
  kCodeJump = 15,
};

inline constexpr uint32_t kPoseCodeSit = 16;
inline constexpr uint32_t kPoseCodeLie = 17;
inline constexpr size_t kDecorationSlots = 12;
inline constexpr size_t kPlayerNameMax = 63;
inline constexpr int32_t kNameLayoutId = 65000;
inline constexpr char kSeatPoint[] = "attach_haunch";

// What an avatar enters a home with.
struct PlayerEntry {
  Vector3 position;
  uint32_t userId = 0;
  Vector3 facing{0.0f, 0.0f, 1.0f};
  uint32_t movementCode = 0;
  uint32_t turnCode = 0;
  uint32_t roleId = 0;
  std::array<uint32_t, kDecorationSlots> decoration{};
  uint32_t poseCode = 0;
  uint32_t seatObject = 0;
  uint32_t seatWord = 0;
};

class CRVPlayer : public CVLUnit {
 public:
  // The scene piece an avatar sits on, by the piece's value and the seat's
  // attachment word; null when none.
  using SeatLookup = std::function<CVLModel*(uint32_t objectValue, uint32_t seatWord)>;

  CRVPlayer(CRVScriptBridge& bridge, CVLResManager* manager) : bridge_(bridge), manager_(manager) {}

  // The twelve animation hooks.
  void OnIdle() override { PlayPoseByState(); }
  void OnRun() override { PlayRun(); }
  void OnWalk() override { PlayWalk(); }
  void OnBack() override { PlayBack(); }
  void OnJumpStart() override { PlayJumpStart(); }
  void OnInAir() override { PlayJump(); }
  void OnLand() override { PlayJumpEnd(); }
  void OnLandWalk() override { PlayWalk(); }
  void OnLandBack() override { PlayBack(); }
  void OnLandRun() override { PlayJumpLandRun(); }
  void OnTurnLeft() override { PlayTurnLeft(); }
  void OnTurnRight() override { PlayTurnRight(); }

  void PlayPoseByState();
  void PlayRun();
  void PlayWalk();
  void PlayBack();
  void PlayJumpStart();
  void PlayJump();
  void PlayJumpEnd();
  void PlayJumpLandRun();
  void PlayTurnLeft();
  void PlayTurnRight();

  // The role's model; E_FAIL when the role has no path or no model.
  HRESULT LoadModel();
  // At most 12 values, else nothing changes.
  bool SetDecorationList(const uint32_t* list, size_t count);
  void ApplyDecoration();
  void SetName(const std::string& name);
  void ApplyNameTexture();

  void Enter(const PlayerEntry& entry);
  void ApplyRemoteState(const Vector3& position, const Vector3& facing, uint32_t movementCode,
                        uint32_t turnCode);
  void PlayAction(const char* name);
  void Sit(uint32_t seatObject, uint32_t seatWord);
  void Lie(uint32_t seatObject, uint32_t seatWord);
  void ShowLabel(const std::string& text, float seconds);

  void Update(float dt, const Matrix& view, int32_t animate, int32_t effects) override;
  // Standing up: a seated or lying avatar goes on from where its body is.
  int32_t ResetPose() override;
  // A seated or lying avatar stands up on the side of its seat toward the
  // point, where that side has room, and goes there from it.
  int32_t WalkTo(const Vector3& point) override;
  int32_t RunTo(const Vector3& point) override;

  void SetSeatLookup(SeatLookup lookup) { seatLookup_ = std::move(lookup); }
  // Where a body may stand up beside a seat; none: everywhere.
  void SetStandingRoom(StandingRoom room) { standingRoom_ = std::move(room); }
  // The camera and viewport the label is placed with (none: not placed).
  void SetLabelView(const CVLCamera* camera, const platform::gfx::Viewport& viewport) {
    labelCamera_ = camera;
    labelViewport_ = viewport;
  }
  void SetRandom(Random15* random) { random_ = random; }

  uint32_t UserId() const { return userId_; }
  uint32_t RoleId() const { return roleId_; }
  const std::string& Name() const { return name_; }
  const std::array<uint32_t, kDecorationSlots>& Decoration() const { return decoration_; }
  uint32_t SeatObject() const { return seatObject_; }
  uint32_t SeatWord() const { return seatWord_; }
  bool LandRun() const { return landRun_ != 0; }
  const PlayerLabel& Label() const { return label_; }
  bool Seated() const { return pose_[0] == kPoseSeated || pose_[0] == kPoseLying; }
  void SetPose(int32_t pose) { pose_[0] = pose; }
  // Standing again, off any seat.
  void LeaveSeat() {
    pose_[0] = kPoseStanding;
    seatObject_ = seatWord_ = 0;
    bodyBesideSeat_ = false;
  }

 private:
  void PlayRandom(const char* prefix, int32_t number, float probability);
  void StartByCode(uint32_t movementCode);
  void StartTurnByCode(uint32_t turnCode);
  int32_t OwnSeatIndex();
  void PlaceOnSeat();
  void MoveBodyBeside(const CVLModel& piece);
  void StandUpToward(const Vector3& point);
  void PutBodyAt(Vector3 feet);
  void PlaceLabel();

  CRVScriptBridge& bridge_;
  CVLResManager* manager_;
  int32_t landRun_ = 0;
  std::string name_;
  PlayerLabel label_;
  uint32_t userId_ = 0;
  uint32_t roleId_ = 0;
  std::array<uint32_t, kDecorationSlots> decoration_{};
  std::vector<std::string> decorationPoints_;  // points that decoration models hang on
  uint32_t seatObject_ = 0;
  uint32_t seatWord_ = 0;
  bool bodyBesideSeat_ = false;  // the body waits beside the current seat
  int32_t ownSeat_ = -1;
  SeatLookup seatLookup_;
  StandingRoom standingRoom_;
  const CVLCamera* labelCamera_ = nullptr;
  platform::gfx::Viewport labelViewport_{};
  Random15* random_ = nullptr;
};

// A point of a built model in world space: the pivot of the point's node
// through that node's bone matrix; forward (may be null) its turned z axis.
bool AttachPointWorld(const CVLModel& model, int32_t index, Vector3& point, Vector3* forward);
// The seat point's name for an attachment word: "attach_haunch" when its
// upper 16 bits are 0, else "attach_haunch_%u" with them.
std::string SeatPointName(uint32_t seatWord);
// The facing of an avatar on a seat: minus the seat's forward axis, level.
// False (facing untouched) when the axis is vertical or not finite.
bool SeatFacing(const Vector3& seatForward, Vector3& facing);

}  // namespace VL3D::Game
