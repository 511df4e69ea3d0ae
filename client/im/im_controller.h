// The instant-message controller: the IM login that follows a login,
// whispers, friend invitations and answers, the friend and black lists, the
// personal configuration, fly notes, presence states and a refused entry to
// another user's home. Every packet it takes becomes a script event. Game
// thread only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "client/im/im_messages.h"
#include "client/im/personal_config.h"
#include "client/logic/controller_base.h"
#include "client/logic/controller_host.h"

namespace VL3D::Wire {
class PacketReader;
}

namespace VL3D::Game {

class CRVIMController : public CRVControllerBase {
 public:
  // IM states.
  static constexpr uint32_t kNotLoggedIn = 0;
  static constexpr uint32_t kLoginSent = 1;
  static constexpr uint32_t kLoggedIn = 2;

  using UserList = std::unordered_map<uint32_t, uint32_t>;  // user id -> state

  CRVIMController();

  // Keeps the logic object and creates the controller's script events.
  virtual void Start(IControllerHost& logic);
  // The connection ended: both lists and the login extra bytes are dropped,
  // the IM state returns to 0. The personal configuration is kept.
  virtual void Reset();
  // Clears only the IM state (a failed connection attempt).
  void ClearImState() { imState_ = kNotLoggedIn; }

  // Requests. The "gated" ones do nothing unless connected, logged in and IM
  // logged in; every packet is finally subject to the logic object's send gate.
  void Login(uint32_t loginOption);
  // Refused (false) for target 0, a missing text or one over 8192 bytes.
  bool SendWhisper(uint32_t targetUserId, const char* text);
  bool InsertFriend(uint32_t userId, uint32_t state);
  bool RemoveFriend(uint32_t userId);
  bool ModifyPConfig(const uint8_t* block);  // kPersonalConfigSize bytes
  bool ChangeState(uint32_t state);
  bool EnterHome(uint32_t ownerUserId, const char* answer);

  const UserList& FriendList() const { return friends_; }
  const UserList& BlackList() const { return blackList_; }
  const PersonalConfigBlock& PersonalConfig() const { return personalConfig_; }
  const std::array<uint8_t, Im::kLoginExtraSize>& LoginExtra() const { return loginExtra_; }
  uint32_t ImState() const { return imState_; }
  // Connected, logged in and IM logged in: what the gated requests wait for.
  bool Gated() const;

 private:
  void SendPacket(const void* packet, uint32_t length);
  void Raise(const char* name, const char* format = "", ...);

  void OnLoginResult(const Wire::PacketReader& in);
  void OnWhisper(const Wire::PacketReader& in);
  void OnInvitation(const Wire::PacketReader& in);
  void OnDeleteFriendReturn(const Wire::PacketReader& in);
  void OnAddToBlackListReturn(const Wire::PacketReader& in);
  void OnDeleteFromBlackListReturn(const Wire::PacketReader& in);
  void OnValidateInvitationReturn(const Wire::PacketReader& in);
  void OnFriendDeletedYou(const Wire::PacketReader& in);
  void OnPersonalConfigReturn(const Wire::PacketReader& in);
  void OnFlyNote(const Wire::PacketReader& in);
  void OnUserState(const Wire::PacketReader& in);
  void OnEnterHomeFailed(const Wire::PacketReader& in);

  IControllerHost* logic_ = nullptr;
  UserList friends_;
  UserList blackList_;
  std::array<uint8_t, Im::kLoginExtraSize> loginExtra_{};
  PersonalConfigBlock personalConfig_{};
  uint32_t imState_ = kNotLoggedIn;
};

}  // namespace VL3D::Game
