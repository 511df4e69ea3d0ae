/*
 * Turns instant-message requests into packets and routes the instant-message packets that arrive
 * to their handlers. The constructor fills the base routing table with one lambda per received id;
 * those lambdas do nothing until Start stores the logic object, so Start must come before any
 * packet is acted on. Raise uses the logic object unchecked and is reached only through those
 * handlers. Gated requests check Gated before writing, and every packet leaves through SendPacket
 * to the logic object's Send.
 */
#include "client/im/im_controller.h"

#include <cstdarg>
#include <cstring>

#include "client/im/im_messages.h"
#include "client/wire/packet_reader.h"
#include "client/wire/packet_writer.h"
#include "engine/script/host/script_events.h"

namespace VL3D::Game {

namespace {

// Created by Start, in this order.
constexpr const char* kEventNames[] = {
    "OnIMLoginOK",          "OnIMLoginFailed",    "OnWhisperArrive",        "OnInviteOK",
    "OnInviteError",        "OnInviteArrive",     "OnInviteOKAndAddYou",    "OnInviteNeedValidate",
    "OnInviteRefuse",       "OnInviteOffline",    "OnInviteOfflineByMsg",   "OnInviteYourExceed",
    "OnInviteObjectExceed", "OnDelFriendReturn",  "OnAddToBlackListReturn", "OnDelFromBlackListReturn",
    "OnValidInviteReturn",  "OnFriendDelSelf",    "OnModifyPConfigOK",      "OnModifyPConfigError",
    "OnFlyNoteArrive",      "OnUserStateChanged", "OnEnterHomeFailed",
};

}  // namespace

CRVIMController::CRVIMController() : CRVControllerBase(Im::kLowestId, Im::kHighestId) {
  using Member = void (CRVIMController::*)(const Wire::PacketReader&);
  struct Route {
    uint16_t id;
    Member handler;
  };
  static constexpr Route kRoutes[] = {
      {Im::kLogin, &CRVIMController::OnLoginResult},
      {Im::kWhisper, &CRVIMController::OnWhisper},
      {Im::kInvitation, &CRVIMController::OnInvitation},
      {Im::kDeleteFriendReturn, &CRVIMController::OnDeleteFriendReturn},
      {Im::kAddToBlackListReturn, &CRVIMController::OnAddToBlackListReturn},
      {Im::kDeleteFromBlackListReturn, &CRVIMController::OnDeleteFromBlackListReturn},
      {Im::kValidateInvitationReturn, &CRVIMController::OnValidateInvitationReturn},
      {Im::kFriendDeletedYou, &CRVIMController::OnFriendDeletedYou},
      {Im::kPersonalConfig, &CRVIMController::OnPersonalConfigReturn},
      {Im::kFlyNote, &CRVIMController::OnFlyNote},
      {Im::kUserState, &CRVIMController::OnUserState},
      {Im::kEnterHome, &CRVIMController::OnEnterHomeFailed},
  };
  for (const Route& route : kRoutes) {
    Member handler = route.handler;
    // Each lambda captures this and the member pointer, so the table is bound to this object;
    // SetHandler would ignore an id outside 0x100 to 0x400.
    SetHandler(route.id, [this, handler](const uint8_t* packet, uint16_t length) {
      if (!logic_) return;  // not started: nobody to tell
      (this->*handler)(Wire::PacketReader(packet, length));
    });
  }
}

void CRVIMController::Start(IControllerHost& logic) {
  logic_ = &logic;
  // The handlers raise only names from this list, so every event they raise has a table.
  for (const char* name : kEventNames) logic.Events().CreateEventTable(name);
}

void CRVIMController::Reset() {
  friends_.clear();
  blackList_.clear();
  loginExtra_.fill(0);
  imState_ = kNotLoggedIn;
}

bool CRVIMController::Gated() const {
  // All three must hold: connection state 2 (connected), the login controller's state 2 and the IM
  // state kLoggedIn; before Start it is false.
  return logic_ && logic_->ConnectionState() == 2 && imState_ == kLoggedIn && logic_->LoginState() == 2;
}

void CRVIMController::SendPacket(const void* packet, uint32_t length) {
  // The logic object drops what it may not send yet; nothing is retried.
  if (logic_) logic_->Send(packet, length);
}

void CRVIMController::Raise(const char* name, const char* format, ...) {
  va_list args;
  va_start(args, format);
  logic_->Events().RaiseEventV(name, format, args);
  va_end(args);
}

void CRVIMController::Login(uint32_t loginOption) {
  bool loggedIn = logic_ && logic_->LoginState() == 2;
  // A login is sent when the IM state is 0, or whenever the login controller reports state 2
  // whatever the IM state; otherwise a repeated call is dropped. The state becomes kLoginSent
  // before the send, even if the logic object then refuses the packet.
  if (imState_ != kNotLoggedIn && !loggedIn) return;
  imState_ = kLoginSent;
  Wire::PacketWriter out(12, Im::kLogin);
  out.U32(8, loginOption);
  SendPacket(out.Data(), out.Size());
}

bool CRVIMController::SendWhisper(uint32_t targetUserId, const char* text) {
  if (targetUserId == 0 || !text) return false;
  // Reading at most one byte past the limit tells an over-long text from one of exactly 8192 bytes
  // without scanning the rest: 8192 bytes gives n = 8192 and a packet of 8212 bytes, while 8193 or
  // more gives n = 8193 and a refusal.
  size_t n = strnlen(text, Im::kMaxWhisperBytes + 1);
  if (n > Im::kMaxWhisperBytes) return false;  // refused, never cut
  Wire::PacketWriter out(static_cast<uint16_t>(n + Im::kWhisperHeaderSize), Im::kWhisper);
  out.U32(8, targetUserId);
  out.U32(12, 0);
  out.U32(16, static_cast<uint32_t>(n));
  out.Bytes(20, text, n);
  SendPacket(out.Data(), out.Size());
  return true;
}

bool CRVIMController::InsertFriend(uint32_t userId, uint32_t state) {
  if (!Gated() || userId == 0) return false;
  // Only the local list changes and no packet is sent; an existing entry's state is overwritten.
  friends_[userId] = state;
  return true;
}

bool CRVIMController::RemoveFriend(uint32_t userId) {
  if (!Gated() || userId == 0) return false;
  friends_.erase(userId);
  return true;
}

bool CRVIMController::ModifyPConfig(const uint8_t* block) {
  if (!Gated() || !block) return false;
  Wire::PacketWriter out(8 + kPersonalConfigSize, Im::kPersonalConfig);
  // The local copy is not touched here; it changes only when the server's answer is handled.
  out.Bytes(8, block, kPersonalConfigSize);
  SendPacket(out.Data(), out.Size());
  return true;
}

bool CRVIMController::ChangeState(uint32_t state) {
  if (!Gated()) return false;
  Wire::PacketWriter out(12, Im::kChangeState);
  out.U32(8, state);
  SendPacket(out.Data(), out.Size());
  return true;
}

bool CRVIMController::EnterHome(uint32_t ownerUserId, const char* answer) {
  if (!Gated() || ownerUserId == 0 || !answer) return false;
  Wire::PacketWriter out(12 + Im::kHomeAnswerSize, Im::kEnterHome);
  out.U32(8, ownerUserId);
  // Up to 16 characters; a shorter answer is followed by zero bytes.
  out.Bytes(12, answer, strnlen(answer, Im::kHomeAnswerSize));
  SendPacket(out.Data(), out.Size());
  return true;
}

}  // namespace VL3D::Game
