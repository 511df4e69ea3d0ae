// Home-server packets about the home and the users in it. Each handler
// checks the whole packet (64-bit size sums, every record) before it changes
// any state, and ignores a short or inconsistent packet without a report.
#include <cmath>
#include <string>
#include <vector>

#include "client/home/home_bounds.h"
#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "client/home/home_records.h"
#include "client/wire/packet_reader.h"

namespace VL3D::Game {
namespace {

// A facing the server left empty (or broke) looks into the home.
Float3 UsableFacing(const Float3& facing) {
  const float length = std::sqrt(facing.x * facing.x + facing.z * facing.z);
  if (!std::isfinite(length) || length < 1e-6f) return {0, 0, 1};
  return facing;
}

}  // namespace

namespace {

// A waiting user put back at a point, standing still, as the shown
// avatars are.
void PlaceWaiting(AvatarSetUp& record, const Float3& position, const Float3& facing) {
  record.position = position;
  record.facing = facing;
  record.p1 = record.p2 = record.p3 = record.p4 = record.p5 = 0;
}

}  // namespace

void CRVHSController::OnEnterHomeOk(const Wire::PacketReader& in) {
  if (!in.Has(0, 16)) return;
  uint32_t homeId = in.U32(4);
  uint64_t userCount = in.U32(8);
  uint64_t decorationSize = in.U32(12);
  if (homeId == 0 || !in.Has(16, decorationSize)) return;
  std::vector<AvatarSetUp> users;
  if (userCount > 0 && !HomeRecords::ReadUserRecords(in, 16 + decorationSize, userCount, users)) return;

  const uint8_t* decoration = in.Data() + 16;
  if (localAvatar_) localAvatar_->ResetPose();
  scene_.SetSceneReady(false);
  RemoveAllUsers();
  homeId_ = homeId;
  // The logic object's enter-home hook does nothing in this client.
  if (users.empty()) Raise("OnEnterHomeOK", "%u", homeId);
  scene_.SetReloadFlag(false);
  scene_.BuildHome(decoration, static_cast<uint32_t>(decorationSize));
  if (users.empty()) return;
  for (const AvatarSetUp& user : users) AddUser(user);
  Raise("OnEnterHomeOK", "%u", homeId);
}

void CRVHSController::OnEnterHomeFailed(const Wire::PacketReader& in) {
  if (!in.Has(0, 12)) return;
  uint32_t homeId = in.U32(4);
  const char* word = "failed";
  switch (in.U32(8)) {
    case 11:
      word = "serverbusy";
      break;
    case 12:
      word = "exceed";
      break;
    case 14:
      word = "servererror";
      break;
    default:
      break;
  }
  Raise("OnEnterHomeFailed", "%d%s", homeId, word);
  // The logic object's enter-home-failed hook does nothing in this client.
}

void CRVHSController::OnUserEnters(const Wire::PacketReader& in) {
  AvatarSetUp record;
  if (!HomeRecords::ReadUserEnters(in, record)) return;
  const bool isLocalUser = record.userId != 0 && record.userId == CurrentUserId();
  if (isLocalUser && localAvatar_) {
    IHomeAvatar& local = *localAvatar_;
    if (!scene_.ContainsAvatar(local)) {
      local.SetUp(record);
      local.Load();
      scene_.AddAvatar(local);
      scene_.FollowWithCamera(local);
      // The logic object's own-avatar-ready hook does nothing in this client.
    } else {
      // Entered again (the own home anew, or another one): the avatar goes
      // where the server places it, as on its first entry, not where it
      // stood in the home just built over it.
      local.StopMoving();
      local.StopTurnLeft();
      local.StopTurnRight();
      if (PointNearHome(record.position)) {
        local.ResetToPoint(record.position, UsableFacing(record.facing));
        scene_.FollowWithCamera(local);
      }
    }
  } else if (!isLocalUser) {
    // Only a newcomer needs the local avatar's movement: a user listed
    // already has it, and one past the list's bound is not followed at all.
    const bool added = AddUser(record);
    if (added && localAvatar_ && localAvatar_->Motion().Busy()) SendFullStateTo(record.userId);
    // Scripts count users by these events: one the list does not hold never
    // gets a leave, so it gets no enter either.
    if (!added && !IsUserInHome(record.userId)) return;
  }
  Raise("OnUserEnterHome", "%d", record.userId);
}

void CRVHSController::OnOwnAvatarRecord(const Wire::PacketReader& in) {
  AvatarSetUp record;
  if (!HomeRecords::ReadOwnAvatar(in, record) || !localAvatar_) return;
  IHomeAvatar& local = *localAvatar_;
  if (record.userId == 0 || record.userId != CurrentUserId() || !scene_.ContainsAvatar(local)) return;
  local.ApplyRemoteState(record.position, record.facing, record.p1, record.p2);
  scene_.AddAvatar(local);
  local.StepMovement(0);
  local.Load();
  scene_.FollowWithCamera(local);
}

void CRVHSController::OnUserLeaves(const Wire::PacketReader& in) {
  if (!in.Has(0, 8)) return;
  uint32_t userId = in.U32(4);
  if (userId == 0) return;
  auto it = users_.find(userId);
  if (it != users_.end()) {
    std::unique_ptr<IHomeAvatar> avatar = std::move(it->second);
    users_.erase(it);
    scene_.RemoveAvatar(*avatar);
    avatar.reset();
    ShowWaitingUsers();
  } else if (!waiting_.Remove(userId)) {
    return;
  }
  Raise("OnUserLeaveHome", "%d", userId);
}

void CRVHSController::OnUserDecoration(const Wire::PacketReader& in) {
  if (!in.Has(0, 12 + 4 * Home::kDecorationValues)) return;
  uint32_t values[Home::kDecorationValues];
  for (uint32_t i = 0; i < Home::kDecorationValues; ++i) values[i] = in.U32(12 + 4 * i);
  if (AvatarSetUp* waiting = waiting_.Find(in.U32(4))) {
    for (uint32_t i = 0; i < Home::kDecorationValues; ++i) waiting->appearance.decoration[i] = values[i];
    return;
  }
  IHomeAvatar* avatar = FindAvatar(in.U32(4));
  if (!avatar) return;
  avatar->SetDecoration(values, Home::kDecorationValues);
}

void CRVHSController::OnDecorationChangeReturn(const Wire::PacketReader& in) {
  if (!in.Has(0, 8)) return;
  uint32_t result = in.U32(4);
  if (result != 0) {
    scene_.SetEditMode(false);
  } else {
    scene_.LeaveEditMode();
    Float3 position, facing;
    scene_.ComputeStartPoint(position, facing);
    for (auto& [id, avatar] : users_) avatar->ResetToPoint(position, facing);
    waiting_.ForEach([&](AvatarSetUp& record) { PlaceWaiting(record, position, facing); });
    if (localAvatar_) {
      localAvatar_->ResetToPoint(position, facing);
      FollowLocalAvatar();
    }
  }
  Raise("OnHomeDecoChangeReturn", "%u", result);
}

void CRVHSController::OnThisHomeDecorationChanged(const Wire::PacketReader& in) {
  if (!in.Has(0, 12)) return;
  uint32_t homeId = in.U32(4);
  uint64_t size = in.U32(8);
  if (size < Home::kMinDecorationSize || !in.Has(12, size)) return;
  if (homeId == 0 || homeId != homeId_) return;
  Float3 point = HomeRecords::ReadFloat3(in, 12 + 12);
  // A point that is not a number, or far outside any home, would carry into
  // every avatar's physics: the change is ignored, as a relayed position
  // that far would be.
  if (!PointNearHome(point)) return;
  Float3 facing = HomeRecords::DecorationFacing(point.x, point.z);

  scene_.ClearAvatars();
  scene_.SetSceneReady(false);
  Raise("OnThisHomeDecoChanged");
  scene_.SetReloadFlag(true);
  scene_.BuildHome(in.Data() + 12, static_cast<uint32_t>(size));
  for (auto& [id, avatar] : users_) {
    avatar->ResetToPoint(point, facing);
    scene_.AddAvatar(*avatar);
  }
  waiting_.ForEach([&](AvatarSetUp& record) { PlaceWaiting(record, point, facing); });
  if (!localAvatar_) return;
  localAvatar_->ResetToPoint(point, facing);
  scene_.AddAvatar(*localAvatar_);
  // The avatar list was cleared under the camera: it follows the local
  // avatar again, as after an entry.
  FollowLocalAvatar();
}

void CRVHSController::OnEmotion(const Wire::PacketReader& in) {
  if (!in.Has(0, 16 + Home::kEmotionNameSize)) return;
  if (in.U32(8) != 0) return;
  IHomeAvatar* avatar = FindAvatar(in.U32(4));
  if (!avatar) return;
  // The 16-byte name may fill its field: it gets its own terminator.
  std::string name = in.Text(16, Home::kEmotionNameSize);
  avatar->PlayAction(name.c_str());
}

void CRVHSController::OnHomeMessage(const Wire::PacketReader& in) {
  if (!in.Has(0, 24)) return;
  uint32_t v1 = in.U32(4), v2 = in.U32(8), v3 = in.U32(12), v4 = in.U32(16);
  uint64_t n = in.U32(20);
  if (!in.Has(24, n)) return;
  std::string explained;
  if (!scene_.ExplainString(in.Text(24, n), explained)) return;
  Raise("OnHomeMessageArrive", "%u%u%u%u%s", v1, v2, v3, v4, explained.c_str());
}

void CRVHSController::OnSitOrLie(const Wire::PacketReader& in) {
  if (!in.Has(0, 20)) return;
  uint32_t state = in.U32(8), objectValue = in.U32(12), seatValue = in.U32(16);
  if (AvatarSetUp* waiting = waiting_.Find(in.U32(4))) {
    // An entering user's record carries the same codes as its pose.
    if (state == Home::kSit || state == Home::kLie) {
      waiting->p3 = state;
      waiting->p4 = objectValue;
      waiting->p5 = seatValue;
    }
    return;
  }
  IHomeAvatar* avatar = AvatarOf(in.U32(4));
  if (!avatar) return;
  if (state == Home::kSit) avatar->Sit(objectValue, seatValue);
  if (state == Home::kLie) avatar->Lie(objectValue, seatValue);
}

}  // namespace VL3D::Game
