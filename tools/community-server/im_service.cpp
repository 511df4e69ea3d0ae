/*
 * Runs the instant-messaging side of the community server. InstallImService routes login, whisper,
 * personal config and state change to ImService, and a closing session is dropped from online_. A
 * login maps the user id to its session, answers with the friend and black lists from the config,
 * sends the states of online friends and broadcasts the user's own state to friends. The whisper,
 * config and state handlers act only for the session that is the user's current online_ entry. The
 * invitation and friend-list methods pass their work to OnServerThread.
 */
#include "tools/community-server/im_service.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "client/im/im_messages.h"

namespace community_server {

namespace Im = VL3D::Game::Im;

namespace {

// Invitation code sent to the inviter once the invitation is accepted.
constexpr uint32_t kInviteAccepted = 175;  // "accepted and added you"

// The states the demo's main UI offers (1 to 4) and the one the service
// sends when a user leaves.
std::string PresenceName(uint32_t state) {
  // Indexed by state: 2 gives "away (2)", and 7 gives "state 7".
  static const char* const kNames[] = {"offline", "online", "away", "busy", "hidden"};
  return state < std::size(kNames) ? std::string(kNames[state]) + " (" + std::to_string(state) + ")"
                                   : "state " + std::to_string(state);
}

}  // namespace

Bytes MakeInvitation(uint32_t code, uint32_t userId, const std::string& text) {
  bool withText = code == Im::kInviteRefuse || code == Im::kInviteArrive;
  // Only refuse and arrive carry the text block; other codes send 12 bytes (code @4, user @8).
  Bytes packet = MakePacket(withText ? 12 + Im::kInvitationTextSize : 12, Im::kInvitation);
  PutU32(packet, 4, code);
  PutU32(packet, 8, userId);
  if (withText) PutText(packet, 12, Im::kInvitationTextSize - 1, text);
  return packet;
}

// A 12-byte answer with result @4 and the other user @8.
Bytes MakeImReturn(uint16_t id, uint32_t result, uint32_t userId) {
  Bytes packet = MakePacket(12, id);
  PutU32(packet, 4, result);
  PutU32(packet, 8, userId);
  return packet;
}

Bytes MakeUserState(uint32_t userId, uint32_t state) {
  // The client wants 16 bytes per record though it reads 8 of them.
  Bytes packet = MakePacket(16, Im::kUserState);
  // A record count of 1 @4, then user @8 and state @12.
  PutU32(packet, 4, 1);
  PutU32(packet, 8, userId);
  PutU32(packet, 12, state);
  return packet;
}

// No user id check here; OnImLogin refuses user 0 itself, and the other handlers require an
// online_ entry.
std::shared_ptr<ImService> InstallImService(CommunityServer& server, const ImConfig& config) {
  auto service = std::make_shared<ImService>(server, config);
  using Member = void (ImService::*)(Session&, const uint8_t*, uint16_t);
  const std::pair<uint16_t, Member> routes[] = {
      {Im::kLogin, &ImService::OnImLogin},
      {Im::kWhisper, &ImService::OnWhisper},
      {Im::kPersonalConfig, &ImService::OnPersonalConfig},
      {Im::kChangeState, &ImService::OnChangeState},
  };
  for (const auto& [id, member] : routes) {
    server.Handle(id, [service, member = member](Session& s, const uint8_t* packet, uint16_t length) {
      ((*service).*member)(s, packet, length);
    });
  }
  server.OnClose([service](Session& s) { service->OnClose(s); });
  return service;
}

// Null for a user with no IM login.
Session* ImService::Online(uint32_t userId) const {
  auto it = online_.find(userId);
  return it == online_.end() ? nullptr : it->second;
}

void ImService::OnServerThread(std::function<void()> fn) {
  // The server runs commands per open session; the first one runs fn. With
  // no session open there is nobody to tell and nothing happens.
  auto done = std::make_shared<bool>(false);
  // The lambda runs once per open session; the shared flag lets only the first call run fn.
  server_.ForEachSession([done, fn = std::move(fn)](Session&) {
    if (*done) return;
    *done = true;
    fn();
  });
}

// Keeps the state so that friends logging in later learn it. It is sent only to online users whose
// own friend set holds userId; operator[] adds empty sets for users without one.
void ImService::BroadcastState(uint32_t userId, uint32_t state) {
  states_[userId] = state;
  server_.Log("presence of " + std::to_string(userId) + ": " + PresenceName(state));
  for (const auto& [id, session] : online_) {
    if (id != userId && config_.friends[id].count(userId)) session->Send(MakeUserState(userId, state));
  }
}

void ImService::OnImLogin(Session& session, const uint8_t* packet, uint16_t length) {
  if (length < 12) return;
  if (session.userId == 0) {  // not logged in
    Bytes refusal = MakePacket(12, Im::kLogin);
    PutU32(refusal, 4, 1);
    session.Send(refusal);
    return;
  }
  uint32_t user = session.userId;
  const std::set<uint32_t>& friends = config_.friends[user];
  const std::set<uint32_t>& blackList = config_.blackLists[user];
  // The header is followed by 4 bytes per friend and per black-listed id.
  size_t size = Im::kLoginResultHeaderSize + 4 * (friends.size() + blackList.size());
  if (size > 0xFFFF) return;
  Bytes result = MakePacket(static_cast<uint16_t>(size), Im::kLogin);
  auto config = personalConfigs_.find(user);
  if (config != personalConfigs_.end()) {
    // A stored personal config fills the block from @12; without one, only the name is written
    // there.
    std::memcpy(result.data() + 12, config->second.data(), kConfigSize);
  } else {
    PutText(result, 12, 15, session.userName);  // text 1: the user's name
  }
  PutU32(result, 172, static_cast<uint32_t>(friends.size()));
  PutU32(result, 176, static_cast<uint32_t>(blackList.size()));
  size_t offset = Im::kLoginResultHeaderSize;
  // Friends and then black-listed ids follow the header in ascending order.
  for (uint32_t id : friends) PutU32(result, (offset += 4) - 4, id);
  for (uint32_t id : blackList) PutU32(result, (offset += 4) - 4, id);
  session.Send(result);

  // Registered after the result is sent. A second login of the same user replaces the entry, so
  // the older session's messages are ignored from then on.
  online_[user] = &session;
  for (uint32_t id : friends) {
    if (Online(id)) session.Send(MakeUserState(id, states_[id]));
  }
  BroadcastState(user, kOnline);
}

void ImService::OnWhisper(Session& session, const uint8_t* packet, uint16_t length) {
  if (length < Im::kWhisperHeaderSize || Online(session.userId) != &session) return;
  uint32_t target = GetU32(packet + 8);
  uint32_t n = GetU32(packet + 16);
  if (n > Im::kMaxWhisperBytes || n > length - Im::kWhisperHeaderSize) return;
  Session* to = Online(target);
  // Blocked when the target has black-listed the sender.
  const bool blocked = to != nullptr && config_.blackLists[target].count(session.userId) != 0;
  server_.Log("whisper from " + std::to_string(session.userId) + " to " + std::to_string(target) + ", " +
              std::to_string(n) + " bytes: " +
              (to == nullptr ? "not delivered (not online)"
               : blocked     ? "not delivered (black-listed)"
                             : "delivered"));
  if (!to || blocked) return;  // no answer either way
  // The relay carries the sender @4, zero @8 and n @12, followed by the text.
  Bytes relay = MakePacket(static_cast<uint16_t>(Im::kWhisperInHeaderSize + n), Im::kWhisper);
  PutU32(relay, 4, session.userId);
  PutU32(relay, 8, 0);
  PutU32(relay, 12, n);
  std::memcpy(relay.data() + Im::kWhisperInHeaderSize, packet + Im::kWhisperHeaderSize, n);
  to->Send(relay);
}

void ImService::OnPersonalConfig(Session& session, const uint8_t* packet, uint16_t length) {
  if (Online(session.userId) != &session) return;
  // A short packet gets result 1. Otherwise kConfigSize bytes from @8 are stored, echoed back, and
  // used by the next login's answer.
  if (length < 8 + kConfigSize) {
    Bytes refusal = MakePacket(8, Im::kPersonalConfig);
    PutU32(refusal, 4, 1);
    session.Send(refusal);
    return;
  }
  PersonalConfig& config = personalConfigs_[session.userId];
  std::memcpy(config.data(), packet + 8, kConfigSize);
  Bytes answer = MakePacket(8 + kConfigSize, Im::kPersonalConfig);
  std::memcpy(answer.data() + 8, config.data(), kConfigSize);
  session.Send(answer);
}

void ImService::OnChangeState(Session& session, const uint8_t* packet, uint16_t length) {
  if (length < 12 || Online(session.userId) != &session) return;
  // Any state value is stored and broadcast as sent.
  BroadcastState(session.userId, GetU32(packet + 8));
}

void ImService::OnClose(Session& session) {
  // Only the session that holds the online entry marks the user offline; a replaced older session
  // closing does nothing here.
  if (session.userId == 0 || Online(session.userId) != &session) return;
  online_.erase(session.userId);
  BroadcastState(session.userId, kOffline);
}

void ImService::Invite(uint32_t from, uint32_t to, const std::string& text) {
  OnServerThread([this, from, to, text] {
    // Delivered only when the invited user is online; nothing is kept for later.
    if (Session* s = Online(to)) s->Send(MakeInvitation(Im::kInviteArrive, from, text));
  });
}

void ImService::AcceptInvitation(uint32_t from, uint32_t to) {
  OnServerThread([this, from, to] {
    // Adds the friendship both ways. to gets the validate return naming from, and from gets the
    // acceptance invitation naming to.
    config_.friends[from].insert(to);
    config_.friends[to].insert(from);
    if (Session* s = Online(to)) s->Send(MakeImReturn(Im::kValidateInvitationReturn, 0, from));
    if (Session* s = Online(from)) s->Send(MakeInvitation(kInviteAccepted, to, ""));
  });
}

void ImService::RefuseInvitation(uint32_t from, uint32_t to, const std::string& reason) {
  OnServerThread([this, from, to, reason] {
    if (Session* s = Online(from)) s->Send(MakeInvitation(Im::kInviteRefuse, to, reason));
  });
}

void ImService::RemoveFriend(uint32_t user, uint32_t other) {
  OnServerThread([this, user, other] {
    // Removes the friendship both ways. user gets the delete return, and other gets
    // kFriendDeletedYou with user @4.
    config_.friends[user].erase(other);
    config_.friends[other].erase(user);
    if (Session* s = Online(user)) s->Send(MakeImReturn(Im::kDeleteFriendReturn, 0, other));
    if (Session* s = Online(other)) {
      Bytes note = MakePacket(8, Im::kFriendDeletedYou);
      PutU32(note, 4, user);
      s->Send(note);
    }
  });
}

void ImService::AddToBlackList(uint32_t user, uint32_t other) {
  OnServerThread([this, user, other] {
    // One-way: other leaves only user's friend set, and user stays in other's.
    config_.blackLists[user].insert(other);
    config_.friends[user].erase(other);
    if (Session* s = Online(user)) s->Send(MakeImReturn(Im::kAddToBlackListReturn, 0, other));
  });
}

}  // namespace community_server
