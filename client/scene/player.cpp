#include "client/scene/player.h"

#include <cmath>
#include <cstdio>

#include "client/bridge/home_object.h"
#include "client/scene/seat_exit.h"
#include "engine/camera/camera.h"
#include "engine/core/string_compare.h"
#include "engine/math/matrix.h"
#include "engine/physics/vector_convert.h"

namespace VL3D::Game {
namespace {

constexpr float kPi = 3.14159265f;

// How far beside a piece a sitting avatar's body waits: its capsule's
// radius and a little room.
constexpr float kBodyClearance = 30.0f;

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// No home reaches this far from its middle: a point beyond it in another
// user's record is corrupt, and would put a body far outside the world.
constexpr float kFarthestCoordinate = 100000.0f;

bool InHome(const Vector3& v) {
  return Finite(v) && std::fabs(v.x) <= kFarthestCoordinate && std::fabs(v.y) <= kFarthestCoordinate &&
         std::fabs(v.z) <= kFarthestCoordinate;
}

}  // namespace

bool AttachPointWorld(const CVLModel& model, int32_t index, Vector3& point, Vector3* forward) {
  if (!model.IsReady() || model.Resource() == nullptr) return false;
  const auto& attachments = model.Resource()->Records().attachments;
  if (index < 0 || size_t(index) >= attachments.size()) return false;
  const int32_t object = attachments[size_t(index)].node.objectId;
  const Matrix* bone = model.GetBoneMatrix(object);
  if (bone == nullptr) return false;
  const std::vector<Vector3>& pivots = model.Resource()->Records().pivots;
  point = size_t(object) < pivots.size() ? pivots[size_t(object)] : Vector3{};
  Vec3TransformInPlace(point, *bone);
  if (forward != nullptr) *forward = Vec3TransformNormal({0.0f, 0.0f, 1.0f}, *bone);
  return true;
}

std::string SeatPointName(uint32_t seatWord) {
  const uint32_t number = seatWord >> 16;
  if (number == 0) return kSeatPoint;
  char name[32];
  std::snprintf(name, sizeof name, "%s_%u", kSeatPoint, number);
  return name;
}

bool SeatFacing(const Vector3& seatForward, Vector3& facing) {
  const Vector3 level{-seatForward.x, 0.0f, -seatForward.z};
  const float length = Vec3Length(level);
  if (!std::isfinite(length) || length < 1e-4f) return false;
  facing = level * (1.0f / length);
  return true;
}

// ---- Animation hooks ----

void CRVPlayer::PlayRandom(const char* prefix, int32_t number, float probability) {
  if (random_ != nullptr)
    PlayRandomPrefixAction(prefix, number, probability, *random_);
  else
    PlayRandomPrefixAction(prefix, number, probability);
}

void CRVPlayer::PlayPoseByState() {
  switch (pose_[0]) {
    case kPoseSeated:
      return PlayRandom("sit", 1, 0.8f);
    case kPoseLying:
      return PlayRandom("lying", 1, 0.8f);
    default:
      return PlayRandom("stand", 1, 0.8f);
  }
}

void CRVPlayer::PlayRun() {
  if (landRun_) {
    landRun_ = 0;
    PlayActionByName("run", 1, 0);
    return;
  }
  if (SafeStricmp(ActionName().c_str(), "run") == 0) return;
  PlayActionByName("run", 1, 1);
}

void CRVPlayer::PlayWalk() {
  PlayActionByName("walk", 1, 1);
}
void CRVPlayer::PlayBack() {
  PlayActionByName("back", 1, 1);
}
void CRVPlayer::PlayJumpStart() {
  PlayActionByName("jump_start", 0, 1);
}
void CRVPlayer::PlayJump() {
  PlayActionByName(Movement() != kUnitMoveNone ? "jump" : "jump_end", 0, 1);
}
void CRVPlayer::PlayJumpEnd() {
  PlayActionByName("jump_end", 0, 0);
}

void CRVPlayer::PlayJumpLandRun() {
  PlayActionByName("jump_landrun", 0, 1);
  landRun_ = 1;
}

void CRVPlayer::PlayTurnLeft() {
  if (Movement() == kUnitMoveNone && Action() == kUnitActionNone) PlayActionByName("turnleft", 1, 1);
}

void CRVPlayer::PlayTurnRight() {
  if (Movement() == kUnitMoveNone && Action() == kUnitActionNone) PlayActionByName("turnright", 1, 1);
}

// ---- Model, decoration and name ----

HRESULT CRVPlayer::LoadModel() {
  const std::optional<std::string> path = bridge_.RoleModelPath(roleId_);
  if (!path) return E_FAIL;
  Qmx::CVLQmxModel* resource = LoadModelByPath(manager_, path->c_str(), true);
  if (resource == nullptr) return E_FAIL;
  BindResource(resource);
  ownSeat_ = -1;
  EnsureReady();
  OwnSeatIndex();
  ApplyDecoration();
  return S_OK;
}

int32_t CRVPlayer::OwnSeatIndex() {
  if (ownSeat_ < 0 && EnsureReady() && Resource() != nullptr)
    ownSeat_ = Resource()->FindAttachmentIndex(kSeatPoint);
  return ownSeat_;
}

bool CRVPlayer::SetDecorationList(const uint32_t* list, size_t count) {
  if (count > kDecorationSlots || (list == nullptr && count != 0)) return false;
  decoration_.fill(0);
  for (size_t i = 0; i < count; ++i) decoration_[i] = list[i];
  ApplyDecoration();
  return true;
}

void CRVPlayer::ApplyDecoration() {
  ClearLayouts();
  for (const std::string& point : decorationPoints_) DetachModel(point.c_str());
  decorationPoints_.clear();
  std::vector<int32_t> list;
  for (uint32_t goods : decoration_)
    if (goods != 0) list.push_back(static_cast<int32_t>(goods));
  const std::optional<std::vector<int32_t>> goodsList = bridge_.ComputeUserDeco(list);
  for (int32_t goods : goodsList.value_or(std::vector<int32_t>{})) {
    const std::optional<UserDecoInfo> info = bridge_.GetUserDecoInfo(static_cast<int32_t>(roleId_), goods);
    if (!info || !info->first) continue;
    if (info->value == 0) {
      for (int32_t layout : info->list) AddLayout(info->first->c_str(), layout, 1);
    } else if (info->second) {
      if (AttachModel(info->second->c_str(), info->second->c_str(), info->first->c_str(), 1))
        decorationPoints_.push_back(*info->second);
    }
  }
  ApplyNameTexture();
}

void CRVPlayer::SetName(const std::string& name) {
  name_ = CutGbk(name, kPlayerNameMax);
  ApplyNameTexture();
  label_.SetRest(name_.empty() ? std::string() : NameMarkup(name_), NameLabelWidth(name_));
}

void CRVPlayer::ApplyNameTexture() {
  if (name_.empty()) return;
  RemoveLayout(kNameLayoutId);
  AddLayout(NameTexturePath(name_).c_str(), kNameLayoutId, 0);
}

// ---- Entering, remote states and actions ----

void CRVPlayer::StartByCode(uint32_t movementCode) {
  switch (movementCode) {
    case kCodeWalk:
      WalkForward();
      break;
    case kCodeRun:
      RunForward();
      break;
    case kCodeBackward:
      WalkBackward();
      break;
    default: {
      // Stopping resets the unit's pose; a seated avatar stays seated.
      const int32_t pose = pose_[0];
      StopMove();
      pose_[0] = pose;
      OnIdle();
    }
  }
}

void CRVPlayer::StartTurnByCode(uint32_t turnCode) {
  if (turnCode == kCodeTurnLeft) StartTurn(1);
  if (turnCode == kCodeTurnRight) StartTurn(0);
}

void CRVPlayer::Enter(const PlayerEntry& entry) {
  if (entry.userId != 0) userId_ = entry.userId;
  if (InHome(entry.position)) SetPosition(entry.position);
  SetRotation(0.0f, kPi, 0.0f);  // the model faces the other way
  if (Finite(entry.facing) && Vec3Length(entry.facing) > 1e-6f) SetDirection(entry.facing);
  UpdateTransform();
  roleId_ = entry.roleId;
  decoration_ = entry.decoration;
  ApplyDecoration();
  pose_[0] = entry.poseCode == kPoseCodeSit   ? kPoseSeated
             : entry.poseCode == kPoseCodeLie ? kPoseLying
                                              : kPoseStanding;
  seatObject_ = entry.seatObject;
  seatWord_ = entry.seatWord;
  bodyBesideSeat_ = false;
  StartByCode(entry.movementCode);
  StartTurnByCode(entry.turnCode);
  label_ = PlayerLabel{};
}

void CRVPlayer::ApplyRemoteState(const Vector3& position, const Vector3& facing, uint32_t movementCode,
                                 uint32_t turnCode) {
  SetUp({0.0f, 1.0f, 0.0f});
  if (InHome(position)) SetPosition(position);
  if (Finite(facing) && Vec3Length(facing) > 1e-6f) SetDirection(facing);
  UpdateTransform();
  if (movementCode == 0 || movementCode == kCodeWalk || movementCode == kCodeRun ||
      movementCode == kCodeBackward)
    StartByCode(movementCode);
  else
    OnIdle();
  StartTurnByCode(turnCode);
}

void CRVPlayer::PlayAction(const char* name) {
  if (name == nullptr || Seated()) return;
  if (SafeStricmp(name, "dance") == 0 || SafeStricmp(name, "talk") == 0) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%s", SafeStricmp(name, "dance") == 0 ? "dance" : "talk");
    PlayRandom(prefix, -1, 0.5f);
    return;
  }
  PlayActionByName(name, 0, 1);
}

void CRVPlayer::Sit(uint32_t seatObject, uint32_t seatWord) {
  pose_[0] = kPoseSeated;
  seatObject_ = seatObject;
  seatWord_ = seatWord;
  bodyBesideSeat_ = false;
  PlayRandom("sit", 1, 0.8f);
}

void CRVPlayer::Lie(uint32_t seatObject, uint32_t seatWord) {
  pose_[0] = kPoseLying;
  seatObject_ = seatObject;
  seatWord_ = seatWord;
  bodyBesideSeat_ = false;
  PlayRandom("lying", 1, 0.8f);
}

void CRVPlayer::ShowLabel(const std::string& text, float seconds) {
  label_.ShowLine(name_, text, seconds);
}

// ---- Per frame ----

void CRVPlayer::PlaceOnSeat() {
  if (!Seated() || seatObject_ == 0 || seatWord_ == 0 || !seatLookup_ || OwnSeatIndex() < 0) return;
  CVLModel* seat = seatLookup_(seatObject_, seatWord_);
  if (seat == nullptr || !seat->IsReady() || seat->Resource() == nullptr) return;
  const int32_t seatIndex = seat->Resource()->FindAttachmentIndex(SeatPointName(seatWord_).c_str());
  Vector3 seatPoint, seatForward;
  if (!AttachPointWorld(*seat, seatIndex, seatPoint, &seatForward) || !Finite(seatPoint)) return;
  Vector3 facing = Facing();
  SeatFacing(seatForward, facing);
  SetUp({0.0f, 1.0f, 0.0f});
  SetDirection(facing);
  UpdateTransform();
  CVLModel::Update(0.0f, Matrix{}, 1, 0);
  Vector3 ownPoint;
  if (!AttachPointWorld(*this, ownSeat_, ownPoint, nullptr)) return;
  SetPosition(seatPoint - (ownPoint - Position()));
  UpdateTransform();
  if (!bodyBesideSeat_) MoveBodyBeside(*seat);
}

// The body follows the avatar to its seat once, to a point beside the piece
// (inside the piece is no place for it): standing up starts there.
void CRVPlayer::MoveBodyBeside(const CVLModel& piece) {
  Vector3 beside;
  if (Character() == nullptr || !PointBesidePiece(piece, Position(), Facing(), kBodyClearance, beside))
    return;
  PutBodyAt(beside);
}

void CRVPlayer::PutBodyAt(Vector3 feet) {
  UnitCharacter* character = Character();
  if (character == nullptr || !InHome(feet)) return;
  feet.y += character->Keep().verticalOffset;
  character->SetBodyPosition(ToPhysics(feet));
  character->SetBodyVelocity(ToPhysics(Vector3{}));
  bodyBesideSeat_ = true;
}

// The body waits on the seat's shortest way out; a walk to a point on
// another side would lead back through the piece, so it moves to that side
// first when there is room for it there.
void CRVPlayer::StandUpToward(const Vector3& point) {
  if (!Seated() || Character() == nullptr || !seatLookup_ || !Finite(point)) return;
  CVLModel* seat = seatLookup_(seatObject_, seatWord_);
  Vector3 beside;
  if (seat == nullptr ||
      !PointBesidePieceToward(*seat, Position(), Facing(), point, kBodyClearance, standingRoom_, beside))
    return;
  PutBodyAt(beside);
}

int32_t CRVPlayer::WalkTo(const Vector3& point) {
  StandUpToward(point);
  return CVLUnit::WalkTo(point);
}

int32_t CRVPlayer::RunTo(const Vector3& point) {
  StandUpToward(point);
  return CVLUnit::RunTo(point);
}

// The seat places only the model; the body waits beside the piece. Every
// command that ends the pose therefore takes the model to the body first,
// so that the movement starts, and is reported, from there.
int32_t CRVPlayer::ResetPose() {
  if (Seated() && Character() != nullptr) {
    SetUp({0.0f, 1.0f, 0.0f});
    ModelSyncFromPhysics();
  }
  return CVLUnit::ResetPose();
}

void CRVPlayer::PlaceLabel() {
  if (!label_.Visible() || labelCamera_ == nullptr) return;
  Vector3 point;
  if (!GetNamePointPosition(&point)) return;
  // Lying, the name point is beside the head, level with the face: the
  // label is lifted over the head, where it hides no face.
  if (pose_[0] == kPoseLying) point.y += kLyingLabelLift;
  labelCamera_->WorldToScreen(&point, labelViewport_);
  // A point behind the camera projects mirrored onto the screen.
  label_.inView = point.z >= labelViewport_.minZ && point.z <= labelViewport_.maxZ;
  label_.depth = point.z;
  label_.left = point.x - static_cast<float>(label_.width) / 2.0f;
  // A head near the top edge (the own avatar's, seen from behind) keeps its
  // label in the picture, below where a title bar lies over it.
  label_.top = std::fmax(point.y - kLabelLift - static_cast<float>(label_.height),
                         static_cast<float>(labelViewport_.y) + kLabelTopMargin);
}

void CRVPlayer::Update(float dt, const Matrix& view, int32_t animate, int32_t effects) {
  PlaceOnSeat();
  CVLUnit::Update(dt, view, animate, effects);
  if (landRun_ && ActionEnded() && SafeStricmp(ActionName().c_str(), "jump_landrun") == 0) {
    PlayRun();
    landRun_ = 0;
  }
  label_.Step(dt);
  PlaceLabel();
}

}  // namespace VL3D::Game
