// Movement states of other users relayed by the home server, and the local
// avatar's full state sent to a user who just entered.
#include <cmath>

#include "client/home/home_bounds.h"
#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "client/home/home_records.h"
#include "client/wire/packet_reader.h"
#include "client/wire/packet_writer.h"

namespace VL3D::Game {

namespace {

constexpr uint32_t kStartBit = Home::kMoveStart;

constexpr uint32_t kWalk = 10, kRun = 11, kBack = 12, kTurnLeft = 13, kTurnRight = 14, kJump = 15;

bool Finite(const Float3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A relayed position must be finite and near the home, a facing finite and
// not zero; otherwise the whole record is ignored.
bool PlausiblePlacement(const Float3& position, const Float3& facing) {
  if (!PointNearHome(position) || !Finite(facing)) return false;
  return facing.x * facing.x + facing.y * facing.y + facing.z * facing.z > 1e-12f;
}

// DirectInput key codes.
constexpr uint32_t kKeyW = 17, kKeyA = 30, kKeyS = 31, kKeyD = 32, kKeySpace = 57;
constexpr uint32_t kKeyUp = 200, kKeyLeft = 203, kKeyRight = 205, kKeyDown = 208;

// A waiting user's record follows the relayed states, so the avatar it
// gets later starts where and as the user moves then.
void FollowInRecord(AvatarSetUp& record, const Float3& position, const Float3& facing, uint32_t movement,
                    uint32_t turn) {
  record.position = position;
  record.facing = facing;
  record.p1 = movement;
  record.p2 = turn;
  if (movement != 0 || turn != 0) record.p3 = record.p4 = record.p5 = 0;  // moving stands up
}

}  // namespace

void CRVHSController::OnUserMovement(const Wire::PacketReader& in) {
  if (!in.Has(0, 40)) return;
  uint32_t code = in.U32(12);
  bool start = (code & kStartBit) != 0;
  Float3 position = HomeRecords::ReadFloat3(in, 16), facing = HomeRecords::ReadFloat3(in, 28);
  if (!PlausiblePlacement(position, facing)) return;
  if (AvatarSetUp* waiting = waiting_.Find(in.U32(4))) {
    const uint32_t state = code & ~kStartBit;
    const bool moves = state == kWalk || state == kRun || state == kBack;
    const bool turns = state == kTurnLeft || state == kTurnRight;
    uint32_t movement = waiting->p1, turn = waiting->p2;
    // As a shown avatar takes them: a start moves, a stop (of a jump too)
    // stands still, a jump keeps the movement it had.
    if (moves) movement = start ? state : 0;
    if (state == kJump && !start) movement = 0;
    if (turns) turn = start ? state : (turn == state ? 0 : turn);
    FollowInRecord(*waiting, position, facing, movement, turn);
    return;
  }
  IHomeAvatar* avatar = FindAvatar(in.U32(4));  // user 0 is never in the home
  if (!avatar) return;
  avatar->SetPositionAndFacing(position, facing);
  switch (code & ~kStartBit) {
    case kWalk:
      start ? avatar->WalkForward() : avatar->StopMoving();
      break;
    case kRun:
      start ? avatar->RunForward() : avatar->StopMoving();
      break;
    case kBack:
      start ? avatar->WalkBackward() : avatar->StopMoving();
      break;
    case kJump:
      start ? avatar->Jump() : avatar->StopMoving();
      break;
    case kTurnLeft:
      start ? avatar->StartTurnLeft() : avatar->StopTurnLeft();
      break;
    case kTurnRight:
      start ? avatar->StartTurnRight() : avatar->StopTurnRight();
      break;
    default:
      break;
  }
  avatar->MarkServerDriven();
}

void CRVHSController::OnFullMovementState(const Wire::PacketReader& in) {
  if (!in.Has(0, 68)) return;
  if (in.U32(64) != 0 && !in.Has(0, 104)) return;
  Float3 position = HomeRecords::ReadFloat3(in, 12), facing = HomeRecords::ReadFloat3(in, 24);
  if (!PlausiblePlacement(position, facing)) return;
  if (AvatarSetUp* waiting = waiting_.Find(in.U32(4))) {
    const uint32_t movement = in.U32(48), turn = in.U32(56);
    FollowInRecord(*waiting, position, facing, movement >= kWalk && movement <= kBack ? movement : 0,
                   turn == kTurnLeft || turn == kTurnRight ? turn : 0);
    return;
  }
  IHomeAvatar* avatar = FindAvatar(in.U32(4));  // user 0 is never in the home
  if (!avatar) return;
  avatar->StopMoving();
  avatar->StopTurnLeft();
  avatar->StopTurnRight();
  avatar->SetPositionAndFacing(position, facing);
  switch (in.U32(48)) {
    case kWalk:
      avatar->WalkForward();
      break;
    case kRun:
      avatar->RunForward();
      break;
    case kBack:
      avatar->WalkBackward();
      break;
    default:
      break;
  }
  // The sender writes its pending state as it stands (1 walk, 2 run, 3
  // back); a server may pass it on unchanged or as a movement code (10 to
  // 12). The two ranges do not meet, so both are read.
  const uint32_t pending = in.U32(52);
  if (pending >= kWalk && pending <= kBack) avatar->SetPendingMovement(pending - kWalk + 1);
  if (pending >= 1 && pending <= 3) avatar->SetPendingMovement(pending);
  switch (in.U32(56)) {
    case kTurnLeft:
      avatar->StartTurnLeft();
      break;
    case kTurnRight:
      avatar->StartTurnRight();
      break;
    default:
      break;
  }
  avatar->MarkServerDriven();
}

bool CRVHSController::SendMovement(uint32_t code, bool start, const Float3& position, const Float3& facing) {
  if (!InHome()) return false;
  Wire::PacketWriter out(40, Home::kMove);
  out.U32(4, 0);
  out.F32(8, scene_.GameClock());
  out.U32(12, start ? code | kStartBit : code);
  out.F32(16, position.x);
  out.F32(20, position.y);
  out.F32(24, position.z);
  out.F32(28, facing.x);
  out.F32(32, facing.y);
  out.F32(36, facing.z);
  return SendPacket(out.Data(), out.Size());
}

void CRVHSController::OnKeyboard(uint32_t keyCode, bool pressed) {
  if (keyCode < kKeyW || keyCode > kKeyDown || !localAvatar_) return;
  IHomeAvatar& avatar = *localAvatar_;
  switch (keyCode) {
    case kKeyW:
    case kKeyUp:
      pressed ? avatar.RunForward() : avatar.StopMoving();
      break;
    case kKeyS:
    case kKeyDown:
      pressed ? avatar.WalkBackward() : avatar.StopMoving();
      break;
    case kKeyA:
    case kKeyLeft:
      pressed ? avatar.StartTurnLeft() : avatar.StopTurnLeft();
      break;
    case kKeyD:
    case kKeyRight:
      pressed ? avatar.StartTurnRight() : avatar.StopTurnRight();
      break;
    case kKeySpace:
      if (pressed) {
        EndSeatNotice();
        avatar.Jump();
      }
      return;
    default:
      return;
  }
  if (!pressed) return;
  EndSeatNotice();
  scene_.AlignCameraWithAvatar();
}

void CRVHSController::MoveToPoint(const Float3& point) {
  if (!localAvatar_ || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return;
  EndSeatNotice();
  scene_.ShowClickEffect(point);
  localAvatar_->RunTo(point);
  scene_.StopCameraFollowFacing();
}

bool CRVHSController::UseTeleporter(uint32_t objectId) {
  if (!InHome() || !localAvatar_) return false;
  const ObjectRecord* record = FindObject(objectId);
  Float3 position, facing;
  if (!scene_.PortalPoint(record != nullptr ? record->goodsId : 0, position, facing)) return false;
  EndSeatNotice();
  localAvatar_->ResetPose();
  localAvatar_->ResetToPoint(position, facing);
  // The others hear it as a stand-up there: a start leaves any seat (the
  // server's record and other clients' waiting records keep a seat until a
  // movement starts), and the stop leaves the avatar standing at the portal.
  SendMovement(kRun, true, position, facing);
  SendMovement(kRun, false, position, facing);
  scene_.FollowWithCamera(*localAvatar_);
  return true;
}

void CRVHSController::SendFullStateTo(uint32_t newcomerId) {
  // User 0 is no user: a record naming it adds no one to tell.
  if (newcomerId == 0 || !InHome() || !localAvatar_) return;
  AvatarMotion motion = localAvatar_->Motion();
  Wire::PacketWriter out(72, Home::kFullMovementState);
  out.U32(8, newcomerId);
  out.F32(12, scene_.GameClock());
  auto float3 = [&out](size_t offset, const Float3& v) {
    out.F32(offset, v.x);
    out.F32(offset + 4, v.y);
    out.F32(offset + 8, v.z);
  };
  float3(16, motion.position);
  float3(28, motion.facing);
  if (motion.hasBody) float3(40, motion.velocity);
  static constexpr uint32_t kMovementCodes[] = {0, kWalk, kRun, kBack};
  out.U32(52, motion.movementState <= 3 ? kMovementCodes[motion.movementState] : 0);
  out.U32(56, motion.pendingMovement);  // the state as it stands: 0 to 3
  out.U32(60, motion.turnState == 6 ? kTurnLeft : motion.turnState == 7 ? kTurnRight : 0);
  out.U32(64, motion.actionState != 0 ? kJump : 0);
  out.U32(68, 0);
  SendPacket(out.Data(), out.Size());
}

}  // namespace VL3D::Game
