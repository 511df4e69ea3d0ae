// The home controller: entering a home, the other users in it and their
// avatars, the home's decoration and its changes, emotions, home chat,
// sitting and lying on furniture, and the user's bag with buying, presents,
// gifts and the balance. It owns the local avatar and the avatars of the
// other users in the current home and places them in the scene. Game thread
// only.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/home/home_avatar.h"
#include "client/home/home_chat_rules.h"
#include "client/home/home_scene.h"
#include "client/home/home_types.h"
#include "client/home/waiting_users.h"
#include "client/logic/controller_base.h"
#include "client/logic/controller_host.h"
#include "platform/clock/clock.h"

namespace VL3D::Wire {
class PacketReader;
}

namespace VL3D::Game {

class CRVHSController : public CRVControllerBase {
 public:
  struct Balance {
    uint32_t first = 0;
    uint32_t second = 0;
  };

  // The scene outlives the controller; the clock times home chat.
  explicit CRVHSController(IHomeScene& scene, platform::Clock& clock = platform::SystemClock());
  ~CRVHSController() override;

  // Keeps the logic object and creates the controller's script events.
  virtual void Start(IControllerHost& logic);
  // Leaves the home: the scene is cleared, the other users' avatars and the
  // bag are dropped.
  virtual void Reset();

  // Queries.
  uint32_t CurrentHomeId() const { return homeId_; }
  // Every other user in the home, whether the scene shows an avatar for
  // them or they wait for room (see waiting_users.h).
  bool IsUserInHome(uint32_t userId) const { return users_.count(userId) != 0 || waiting_.Contains(userId); }
  std::vector<uint32_t> GetUserListInHome() const;
  // The avatar of a user shown in the scene; null for one still waiting.
  IHomeAvatar* FindAvatar(uint32_t userId) const;
  size_t ShownUserCount() const { return users_.size(); }
  // Null when the scene could make no avatar.
  IHomeAvatar* LocalAvatar() const { return localAvatar_.get(); }
  const ObjectRecord* FindObject(uint32_t objectId) const;
  const std::map<uint32_t, ObjectRecord>& Objects() const { return objects_; }
  bool ObjectListReceived() const { return objectListReceived_; }
  std::optional<Balance> LastBalance() const { return balance_; }
  const HomeChatRules& ChatRules() const { return chat_; }

  // The label texts of a user's avatar (the local one for the current user).
  void SetUserDispInfoInHome(uint32_t userId, const char* first, const char* second);
  // Draws the local avatar's label and every other visible label.
  void DrawLabels(void* renderContext, uint32_t value);
  // A chat bubble: the avatar talks when idle; flag 0 shows the text for 10 s.
  void PopUserHomeMessage(uint32_t userId, uint32_t flag, const char* text);

  // Requests.
  bool RequestSaveMyDeco(const uint32_t* values, uint32_t count);
  bool SendHomeDecoration(const uint8_t* decoration, uint32_t size);
  void DoHomeEmotion(uint32_t value, const char* name);
  // "ok", or the word that says why the message was not sent.
  const char* SendHomeMessage(uint32_t v1, uint32_t v2, const char* text);
  bool RequestBagList(uint32_t value);
  bool BuyObject(const char* text, const GoodsEntry* entries, uint32_t count);
  bool PresentObject(uint32_t receiverId, const char* text, const GoodsEntry* entries, uint32_t count);
  bool SaveGift();
  bool QueryBalance();
  void OnClickFurniture(const FurnitureClick* click);
  // A left press in the home's picture, before what it does: it is the
  // user's next action, whether it then walks, sits, or meets the sky or a
  // piece that takes no clicks.
  void OnScenePress();
  // A start (or stop) of the local avatar's movement, turn or jump for the
  // home server: code 10 walk, 11 run, 12 backward, 13 and 14 turns, 15 jump.
  bool SendMovement(uint32_t code, bool start, const Float3& position, const Float3& facing);
  // A click on the floor: the click effect there, the local avatar runs to
  // it (its dispatcher reports the run), the camera stops turning with it.
  void MoveToPoint(const Float3& point);
  // Takes the local avatar through the home's teleporter: the object's
  // goods when it is a teleporter, else the default portal. It leaves any
  // seat and stands at the portal, stopped, and the home server hears it
  // stand up there. False when not in a home, without an avatar or without
  // a teleporter.
  bool UseTeleporter(uint32_t objectId);
  // The keyboard steers the local avatar (DirectInput key codes).
  void OnKeyboard(uint32_t keyCode, bool pressed);

 private:
  bool InHome() const { return homeId_ != 0; }
  uint32_t CurrentUserId() const { return logic_ ? logic_->CurrentUserId() : 0; }
  bool SendPacket(const void* packet, uint32_t length);
  void Raise(const char* name, const char* format = "", ...);
  // The local avatar for the current user, else the user's avatar or null.
  IHomeAvatar* AvatarOf(uint32_t userId) const;
  // Shows the user when the scene has room, else lets them wait.
  bool AddUser(const AvatarSetUp& record);
  bool ShowUser(const AvatarSetUp& record);
  // Fills the room that users who left made with those who waited longest.
  void ShowWaitingUsers();
  void RemoveAllUsers();
  // The camera follows the local avatar when the scene holds it.
  void FollowLocalAvatar();
  void StoreObjects(const std::vector<ObjectRecord>& records);
  void SendFullStateTo(uint32_t newcomerId);
  void SendSitOrLie(uint32_t state, uint32_t objectValue, uint32_t seatValue);
  // The other user seated or lying on that seat; 0 when it is free.
  uint32_t SeatHolder(uint32_t objectValue, uint32_t seatValue);
  // The user acts again after a click on a taken seat: the scripts hear
  // that what they said about it is over.
  void EndSeatNotice();

  void OnEnterHomeOk(const Wire::PacketReader& in);
  void OnEnterHomeFailed(const Wire::PacketReader& in);
  void OnUserEnters(const Wire::PacketReader& in);
  void OnOwnAvatarRecord(const Wire::PacketReader& in);
  void OnUserLeaves(const Wire::PacketReader& in);
  void OnUserDecoration(const Wire::PacketReader& in);
  void OnDecorationChangeReturn(const Wire::PacketReader& in);
  void OnThisHomeDecorationChanged(const Wire::PacketReader& in);
  void OnEmotion(const Wire::PacketReader& in);
  void OnHomeMessage(const Wire::PacketReader& in);
  void OnUserMovement(const Wire::PacketReader& in);
  void OnFullMovementState(const Wire::PacketReader& in);
  void OnSitOrLie(const Wire::PacketReader& in);
  void OnObjectList(const Wire::PacketReader& in);
  void OnBuyReturn(const Wire::PacketReader& in);
  void OnPresentArrives(const Wire::PacketReader& in);
  void OnSaveGiftReturn(const Wire::PacketReader& in);
  void OnBalance(const Wire::PacketReader& in);

  IHomeScene& scene_;
  platform::Clock& clock_;
  IControllerHost* logic_ = nullptr;
  uint32_t homeId_ = 0;
  std::unique_ptr<IHomeAvatar> localAvatar_;  // may be null: every use checks
  std::unordered_map<uint32_t, std::unique_ptr<IHomeAvatar>> users_;
  WaitingUsers waiting_;
  std::map<uint32_t, ObjectRecord> objects_;
  bool objectListReceived_ = false;
  std::optional<Balance> balance_;
  HomeChatRules chat_;
  bool seatNoticeShown_ = false;  // "OnSeatTaken" raised, no action since
};

}  // namespace VL3D::Game
