// The instant-message side of the stand-in server: the IM login result with
// the user's friend and black lists, whispers relayed between connected
// users, friends' presence, the personal configuration, and friend
// invitations and removals that a test (or the demo) starts. Friendships
// live in the service's tables, so a later IM login sees them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/im/personal_config.h"
#include "tools/community-server/server.h"

namespace community_server {

// Presence states sent to friends (the client counts 1 to 4 as online).
inline constexpr uint32_t kOffline = 0;
inline constexpr uint32_t kOnline = 1;

struct ImConfig {
  // user id -> ids of the user's friends / black-listed users.
  std::map<uint32_t, std::set<uint32_t>> friends;
  std::map<uint32_t, std::set<uint32_t>> blackLists;
};

class ImService {
 public:
  static constexpr size_t kConfigSize = VL3D::Game::kPersonalConfigSize;
  using PersonalConfig = std::array<uint8_t, kConfigSize>;

  ImService(CommunityServer& server, const ImConfig& config) : server_(server), config_(config) {}

  // Any thread. `to` gets an invitation (code 170) from `from` with the text.
  void Invite(uint32_t from, uint32_t to, const std::string& text);
  // Any thread. `to` accepted `from`'s invitation: both become friends;
  // `to` gets the validate-invitation return, `from` "accepted and added you".
  void AcceptInvitation(uint32_t from, uint32_t to);
  // Any thread. `to` refused: `from` gets code 11 with the reason.
  void RefuseInvitation(uint32_t from, uint32_t to, const std::string& reason);
  // Any thread. `user` drops `other`: the delete-friend return for `user`,
  // "a friend deleted you" for `other`.
  void RemoveFriend(uint32_t user, uint32_t other);
  // Any thread. `user` black-lists `other` (which also ends the friendship).
  void AddToBlackList(uint32_t user, uint32_t other);

  // Server thread: the message handlers and the session hooks.
  void OnImLogin(Session& session, const uint8_t* packet, uint16_t length);
  void OnWhisper(Session& session, const uint8_t* packet, uint16_t length);
  void OnPersonalConfig(Session& session, const uint8_t* packet, uint16_t length);
  void OnChangeState(Session& session, const uint8_t* packet, uint16_t length);
  void OnClose(Session& session);

 private:
  // The IM-logged-in session of a user, or null.
  Session* Online(uint32_t userId) const;
  // Runs fn once on the server thread.
  void OnServerThread(std::function<void()> fn);
  // Tells every online user who lists `userId` as a friend about its state.
  void BroadcastState(uint32_t userId, uint32_t state);

  CommunityServer& server_;
  ImConfig config_;  // server thread only from here on
  std::map<uint32_t, Session*> online_;
  std::map<uint32_t, uint32_t> states_;
  std::map<uint32_t, PersonalConfig> personalConfigs_;
};

// Registers the service's handlers and hooks; the server keeps it alive.
std::shared_ptr<ImService> InstallImService(CommunityServer& server, const ImConfig& config = {});

// Packets the service sends (also used by the tests).
Bytes MakeInvitation(uint32_t code, uint32_t userId, const std::string& text);
Bytes MakeImReturn(uint16_t id, uint32_t result, uint32_t userId);
Bytes MakeUserState(uint32_t userId, uint32_t state);

}  // namespace community_server
