// Packets from the instant-message server. Each handler checks the length
// first and ignores a short or inconsistent packet without a report. Every
// size sum is 64-bit, so hostile counts cannot wrap a check.
#include <cstring>
#include <string>

#include "client/im/im_controller.h"
#include "client/im/im_messages.h"
#include "client/wire/packet_reader.h"

namespace VL3D::Game {

void CRVIMController::OnLoginResult(const Wire::PacketReader& in) {
  // The result code at offset 4 is read before the full 180-byte header is required, so a failure
  // needs only 12 bytes; on failure the IM state is left as it was.
  if (!in.Has(0, 12)) return;
  if (in.U32(4) != 0) {
    Raise("OnIMLoginFailed");
    return;
  }
  if (!in.Has(0, Im::kLoginResultHeaderSize)) return;
  uint64_t friendCount = in.U32(172);
  uint64_t blackCount = in.U32(176);
  // The counts are widened to 64 bits before the sum; for example, 3 friends and 2 black-listed
  // ids need 180 + 4 × 5 = 200 bytes.
  if (!in.Has(Im::kLoginResultHeaderSize, 4 * (friendCount + blackCount))) return;

  // The header holds the 136-byte configuration at bytes 12 to 148 and the 24 login extra bytes at
  // 148 to 172, just before the two counts.
  std::memcpy(personalConfig_.data(), in.Data() + 12, kPersonalConfigSize);
  std::memcpy(loginExtra_.data(), in.Data() + 148, loginExtra_.size());
  uint64_t offset = Im::kLoginResultHeaderSize;
  friends_.clear();
  // Friends come first, then the black-listed ids; a repeated id keeps one entry, and every entry
  // gets kOwnEntryState.
  for (uint64_t i = 0; i < friendCount; ++i, offset += 4) friends_[in.U32(offset)] = Im::kOwnEntryState;
  blackList_.clear();
  for (uint64_t i = 0; i < blackCount; ++i, offset += 4) blackList_[in.U32(offset)] = Im::kOwnEntryState;
  imState_ = kLoggedIn;
  Raise("OnIMLoginOK");
  // The logic object's IM-login hook does nothing in this client.
}

void CRVIMController::OnWhisper(const Wire::PacketReader& in) {
  if (!in.Has(0, Im::kWhisperInHeaderSize)) return;
  uint32_t sender = in.U32(4);
  uint32_t value = in.U32(8);
  uint32_t n = in.U32(12);
  // A sender of 0 or a length over 8192 is dropped even when the bytes are present.
  if (n > Im::kMaxWhisperBytes || !in.Has(Im::kWhisperInHeaderSize, n) || sender == 0) return;
  // The text ends at the packet's declared size (or an earlier zero byte).
  std::string text = in.Text(Im::kWhisperInHeaderSize, n);
  Raise("OnWhisperArrive", "%d%d%s", sender, value, text.c_str());
}

void CRVIMController::OnInvitation(const Wire::PacketReader& in) {
  if (!in.Has(0, 12)) return;
  uint32_t code = in.U32(4);
  uint32_t userId = in.U32(8);
  const char* event = nullptr;
  switch (code) {
    case 0:
      event = "OnInviteOK";
      break;
    case 1:
      event = "OnInviteError";
      break;
    case 10:
      event = "OnInviteNeedValidate";
      break;
    case 14:
      event = "OnInviteOffline";
      break;
    case 15:
      event = "OnInviteOfflineByMsg";
      break;
    case 31:
      event = "OnInviteYourExceed";
      break;
    case 47:
      event = "OnInviteObjectExceed";
      break;
    case 175:
      event = "OnInviteOKAndAddYou";
      break;
    // The refuse and arrive codes carry a 32-byte text at offset 12 and raise with the user id and
    // that text; a packet too short for it raises nothing.
    case Im::kInviteRefuse:
    case Im::kInviteArrive: {
      if (!in.Has(12, Im::kInvitationTextSize)) return;
      std::string text = in.Text(12, Im::kInvitationTextSize);
      Raise(code == Im::kInviteRefuse ? "OnInviteRefuse" : "OnInviteArrive", "%d%s", userId, text.c_str());
      return;
    }
    default:
      return;  // an unknown code is ignored
  }
  Raise(event, "%d", userId);
}

void CRVIMController::OnDeleteFriendReturn(const Wire::PacketReader& in) {
  if (!in.Has(0, 12)) return;
  uint32_t result = in.U32(4), userId = in.U32(8);
  // A result of 0 means success; the event is raised with the result whatever it is.
  if (result == 0) friends_.erase(userId);
  Raise("OnDelFriendReturn", "%d%d", result, userId);
}

void CRVIMController::OnAddToBlackListReturn(const Wire::PacketReader& in) {
  if (!in.Has(0, 12)) return;
  uint32_t result = in.U32(4), userId = in.U32(8);
  if (result == 0) {
    // Black-listing a user also takes them off the friend list.
    blackList_.emplace(userId, Im::kOwnEntryState);  // an existing entry stays as it is
    friends_.erase(userId);
  }
  Raise("OnAddToBlackListReturn", "%d%d", result, userId);
}

void CRVIMController::OnDeleteFromBlackListReturn(const Wire::PacketReader& in) {
  if (!in.Has(0, 12)) return;
  uint32_t result = in.U32(4), userId = in.U32(8);
  if (result == 0) blackList_.erase(userId);
  Raise("OnDelFromBlackListReturn", "%d%d", result, userId);
}

void CRVIMController::OnValidateInvitationReturn(const Wire::PacketReader& in) {
  if (!in.Has(0, 12)) return;
  uint32_t result = in.U32(4), userId = in.U32(8);
  // emplace keeps the state of a friend who is already listed.
  if (result == 0) friends_.emplace(userId, Im::kOwnEntryState);
  Raise("OnValidInviteReturn", "%d%d", result, userId);
}

void CRVIMController::OnFriendDeletedYou(const Wire::PacketReader& in) {
  if (!in.Has(0, 8)) return;
  uint32_t userId = in.U32(4);
  // The event is raised even when the user was not in the list.
  friends_.erase(userId);
  Raise("OnFriendDelSelf", "%d", userId);
}

void CRVIMController::OnPersonalConfigReturn(const Wire::PacketReader& in) {
  if (!in.Has(0, 8)) return;
  // A non-zero code at offset 4 raises the error with no arguments; on success the 136-byte block
  // at offset 8 replaces the local copy before its six texts are raised.
  if (in.U32(4) != 0) {
    Raise("OnModifyPConfigError");
    return;
  }
  if (!in.Has(8, kPersonalConfigSize)) return;
  std::memcpy(personalConfig_.data(), in.Data() + 8, kPersonalConfigSize);
  std::string texts[6];
  for (size_t i = 0; i < 6; ++i) texts[i] = PersonalConfigText(personalConfig_, i);
  Raise("OnModifyPConfigOK", "%s%s%s%s%s%s", texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
        texts[3].c_str(), texts[4].c_str(), texts[5].c_str());
}

void CRVIMController::OnFlyNote(const Wire::PacketReader& in) {
  if (!in.Has(0, 8)) return;
  // The value at offset 4 is passed on unchanged.
  Raise("OnFlyNoteArrive", "%d", in.U32(4));
}

void CRVIMController::OnUserState(const Wire::PacketReader& in) {
  if (!in.Has(0, 8)) return;
  uint64_t count = in.U32(4);
  // K records of 8 bytes from offset 8 (a check of 16 bytes a record would
  // drop every packet of more than one record that has no padding).
  if (count == 0 || !in.Has(0, 8 + 8 * count)) return;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t offset = 8 + 8 * i;
    uint32_t userId = in.U32(offset), state = in.U32(offset + 4);
    auto entry = friends_.find(userId);
    // Only friends already listed take the new state, but the event is raised for every record,
    // including unknown users and id 0.
    if (userId != 0 && entry != friends_.end()) entry->second = state;
    Raise("OnUserStateChanged", "%d%d", userId, state);
  }
}

void CRVIMController::OnEnterHomeFailed(const Wire::PacketReader& in) {
  if (!in.Has(0, 12)) return;
  uint32_t owner = in.U32(4);
  // The reason code at offset 8 picks the word passed to the script; code 10 also needs the
  // 16-byte question at offset 12.
  switch (in.U32(8)) {
    case 10: {
      if (!in.Has(12, 16)) return;
      std::string question = in.Text(12, 16);
      Raise("OnEnterHomeFailed", "%d%s%s", owner, "needanswer", question.c_str());
      break;
    }
    case 11:
      Raise("OnEnterHomeFailed", "%d%s", owner, "banned");
      break;
    case 14:
      Raise("OnEnterHomeFailed", "%d%s", owner, "answer_error");
      break;
    case 15:
      Raise("OnEnterHomeFailed", "%d%s", owner, "failed");
      break;
    default:
      return;  // 12, 13 and others raise nothing
  }
  // The logic object's enter-home-failed hook does nothing in this client.
}

}  // namespace VL3D::Game
