/*
 * Maps the home controller's avatar and scene interfaces onto the client's CRVPlayer and scene
 * manager. Each CRVHomeAvatar owns one player, converts Float3 values to Vector3 and forwards
 * set-up, remote states and motion queries to it. The scene adapter hands those players to the
 * scene manager; it recognises its own avatars by dynamic_cast and ignores any other IHomeAvatar
 * implementation. Avatar lookups check both the user id key and the stored pointer.
 */
#include "client/scene/home_scene_adapter.h"

#include <cmath>

#include "engine/camera/camera.h"

namespace VL3D::Game {
namespace {

Vector3 ToVector(const Float3& f) {
  return {f.x, f.y, f.z};
}
Float3 ToFloat3(const Vector3& v) {
  return {v.x, v.y, v.z};
}

// Gives null for any avatar this adapter did not create, so callers skip it.
CRVPlayer* PlayerOf(IHomeAvatar& avatar) {
  auto* ours = dynamic_cast<CRVHomeAvatar*>(&avatar);
  return ours != nullptr ? &ours->Player() : nullptr;
}

}  // namespace

CRVHomeAvatar::CRVHomeAvatar(CRVScriptBridge& bridge, CVLResManager* manager)
    : player_(new CRVPlayer(bridge, manager)) {
  player_->AddRef();
}

// The record's p1 to p5 become movement code, turn code, pose code, seat object and seat word;
// Enter keeps the old user id for 0 and the old position when the record's position lies outside
// the home.
void CRVHomeAvatar::SetUp(const AvatarSetUp& record) {
  PlayerEntry entry;
  entry.position = ToVector(record.position);
  entry.userId = record.userId;
  entry.facing = ToVector(record.facing);
  entry.movementCode = record.p1;
  entry.turnCode = record.p2;
  entry.roleId = record.appearance.roleId;
  for (size_t i = 0; i < kDecorationSlots; ++i) entry.decoration[i] = record.appearance.decoration[i];
  entry.poseCode = record.p3;
  entry.seatObject = record.p4;
  entry.seatWord = record.p5;
  player_->Enter(entry);
}

void CRVHomeAvatar::ApplyRemoteState(const Float3& position, const Float3& facing, uint32_t movementCode,
                                     uint32_t turnCode) {
  player_->ApplyRemoteState(ToVector(position), ToVector(facing), movementCode, turnCode);
}

// Both turn directions are stopped (1 left, 0 right) and the velocity zeroed, so the avatar stands
// idle at the point without carrying earlier movement.
void CRVHomeAvatar::ResetToPoint(const Float3& position, const Float3& facing) {
  player_->SetPositionAndDirection(ToVector(position), ToVector(facing));
  player_->SetBodyVelocity({0.0f, 0.0f, 0.0f});
  player_->StopMove();
  player_->StopTurn(1);
  player_->StopTurn(0);
  player_->OnIdle();
}

AvatarMotion CRVHomeAvatar::Motion() const {
  AvatarMotion motion;
  CRVPlayer& player = *player_;
  motion.position = ToFloat3(player.Position());
  motion.facing = ToFloat3(player.Facing());
  motion.hasBody = player.Character() != nullptr;
  Vector3 velocity;
  // Without a physics body the velocity stays default-constructed.
  if (motion.hasBody) player.GetBodyVelocity(&velocity);
  motion.velocity = ToFloat3(velocity);
  motion.movementState = static_cast<uint32_t>(player.Movement());
  motion.pendingMovement = static_cast<uint32_t>(player.PendingMovement());
  motion.turnState = static_cast<uint32_t>(player.Turn());
  motion.actionState = static_cast<uint32_t>(player.Action());
  return motion;
}

void CRVHomeAvatar::SetPositionAndFacing(const Float3& position, const Float3& facing) {
  player_->SetPositionAndDirection(ToVector(position), ToVector(facing));
}

void CRVHomeAvatar::ShowLabel(const char* text, float seconds) {
  // A null text shows as an empty line.
  player_->ShowLabel(text != nullptr ? text : "", seconds);
}

void CRVHomeAvatar::SetDisplayInfo(const char* first, const char* second) {
  // A null or empty text leaves the current name or label as it is; the second text stays up for
  // 10 seconds.
  if (first != nullptr && *first != '\0') player_->SetName(first);
  if (second != nullptr && *second != '\0') player_->ShowLabel(second, 10.0f);
}

std::unique_ptr<IHomeAvatar> CRVHomeSceneAdapter::CreateAvatar() {
  return std::make_unique<CRVHomeAvatar>(bridge_, manager_);
}

void CRVHomeAvatar::DrawLabel(void* renderContext, uint32_t) {
  // A null context draws nothing; any other value must point to a LabelDrawContext.
  if (renderContext == nullptr) return;
  labelView_.Draw(player_->Label(), *static_cast<const LabelDrawContext*>(renderContext), 0.0f);
}

void CRVHomeSceneAdapter::ClearHome() {
  scene_.ClearHomeObjects();
  scene_.RemoveAllObjects();
  scene_.DestroySkyBox();
  scene_.RemoveAllAvatars();
}

// Avatars the server drives are copies of avatars that other clients move.
void CRVHomeSceneAdapter::AddAvatar(IHomeAvatar& avatar) {
  auto* ours = dynamic_cast<CRVHomeAvatar*>(&avatar);
  if (ours != nullptr) scene_.AddAvatar(ours->Player(), ours->ServerDriven());
}

void CRVHomeSceneAdapter::RemoveAvatar(IHomeAvatar& avatar) {
  CRVPlayer* player = PlayerOf(avatar);
  if (player == nullptr) return;
  // Removes only when the scene's entry for this user id is this very player, so removing a stale
  // avatar cannot evict a newer one registered under the same id.
  auto found = scene_.Avatars().find(player->UserId());
  if (found != scene_.Avatars().end() && found->second == player) scene_.RemoveAvatar(player->UserId());
}

bool CRVHomeSceneAdapter::ContainsAvatar(const IHomeAvatar& avatar) const {
  const auto* ours = dynamic_cast<const CRVHomeAvatar*>(&avatar);
  if (ours == nullptr) return false;
  auto found = scene_.Avatars().find(ours->Player().UserId());
  return found != scene_.Avatars().end() && found->second == &ours->Player();
}

void CRVHomeSceneAdapter::FollowWithCamera(IHomeAvatar& avatar) {
  if (CRVPlayer* player = PlayerOf(avatar)) scene_.FollowAvatar(player->UserId());
}

void CRVHomeSceneAdapter::AlignCameraWithAvatar() {
  if (!camera_) return;
  int32_t before = camera_->followFacing;
  camera_->followFacing = 1;
  camera_->AlignYawToTarget(before);
}

void CRVHomeSceneAdapter::ComputeStartPoint(Float3& position, Float3& facing) {
  // These defaults are the home's middle at piece height facing +z, the result the header gives
  // for a home without a teleporter.
  Vector3 point{0.0f, kHomePieceHeight, 0.0f}, toward{0.0f, 0.0f, 1.0f};
  scene_.StartPoint(point, toward);
  position = ToFloat3(point);
  facing = ToFloat3(toward);
}

bool CRVHomeSceneAdapter::PortalPoint(uint32_t goodsId, Float3& position, Float3& facing) {
  // An id of 0, or one that is not a teleporter, is replaced by the bridge's default portal goods;
  // when that is also 0, kFallbackPortalGoodsId is used. On false the outputs are untouched.
  if (goodsId == 0 || scene_.IsTeleporterGoods(goodsId) != true) {
    goodsId = bridge_.GetDefaultPortalGoodsID(0);
    if (goodsId == 0) goodsId = kFallbackPortalGoodsId;
  }
  Vector3 point, toward;
  if (!scene_.PortalPoint(goodsId, point, toward)) return false;
  position = ToFloat3(point);
  facing = ToFloat3(toward);
  return true;
}

void CRVHomeSceneAdapter::LeaveEditMode() {
  // Does nothing outside edit mode; KeepEdits must come before switching off, since switching off
  // alone drops the edit.
  if (!scene_.EditMode()) return;
  scene_.KeepEdits();
  scene_.SwitchEditMode(false);
}

bool CRVHomeSceneAdapter::ExplainString(const std::string& text, std::string& explained) {
  std::optional<std::string> answer = bridge_.ExplainString(text.c_str());
  // explained is left unchanged when the bridge gives no answer.
  if (!answer) return false;
  explained = std::move(*answer);
  return true;
}

}  // namespace VL3D::Game
