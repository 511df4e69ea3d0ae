#include "client/home/home_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <vector>

#include "client/home/home_messages.h"
#include "client/wire/packet_reader.h"
#include "engine/script/host/script_events.h"

namespace VL3D::Game {

namespace {

// Created by Start, in this order ("OnChangMyDecoFailed" is never raised).
constexpr const char* kEventNames[] = {
    "OnChangMyDecoFailed",
    "OnObjectListReturn",
    "OnPresentArrive",
    "OnBuyObjectReturn",
    "OnSaveGiftReturn",
    "OnQueryBalanceReturn",
    "OnHomeDecoChangeReturn",
    "OnThisHomeDecoChanged",
    "OnHomeMessageArrive",
    "OnEnterHomeOK",
    "OnUserEnterHome",
    "OnUserLeaveHome",
    "OnClickOnFur",
    // A click on a seat another avatar holds: nothing is sent.
    "OnSeatTaken",
    // The user's next action after that click: a walk, a key, a click.
    "OnSeatTakenEnd",
};

constexpr float kBubbleSeconds = 10.0f;

}  // namespace

CRVHSController::CRVHSController(IHomeScene& scene, platform::Clock& clock)
    : CRVControllerBase(Home::kLowestId, Home::kHighestId),
      scene_(scene),
      clock_(clock),
      localAvatar_(scene.CreateAvatar()) {
  using Member = void (CRVHSController::*)(const Wire::PacketReader&);
  struct Route {
    uint16_t id;
    Member handler;  // null: the id is known and deliberately does nothing
  };
  static constexpr Route kRoutes[] = {
      {Home::kEnterHomeOk, &CRVHSController::OnEnterHomeOk},
      {Home::kEnterHomeFailed, &CRVHSController::OnEnterHomeFailed},
      {Home::kUserEnters, &CRVHSController::OnUserEnters},
      {Home::kOwnAvatarRecord, &CRVHSController::OnOwnAvatarRecord},
      {Home::kUserLeaves, &CRVHSController::OnUserLeaves},
      {Home::kUserMovement, &CRVHSController::OnUserMovement},
      {Home::kUnused1206, nullptr},
      {Home::kSitOrLie, &CRVHSController::OnSitOrLie},
      {Home::kSaveMyDecoration, nullptr},
      {Home::kUnused1209, nullptr},
      {Home::kUnused120A, nullptr},
      {Home::kUserDecoration, &CRVHSController::OnUserDecoration},
      {Home::kHomeDecoration, &CRVHSController::OnDecorationChangeReturn},
      {Home::kThisHomeDecoChanged, &CRVHSController::OnThisHomeDecorationChanged},
      {Home::kEmotionIn, &CRVHSController::OnEmotion},
      {Home::kHomeMessage, &CRVHSController::OnHomeMessage},
      {Home::kFullMovementState, &CRVHSController::OnFullMovementState},
      {Home::kObjectList, &CRVHSController::OnObjectList},
      {Home::kBuy, &CRVHSController::OnBuyReturn},
      {Home::kPresent, &CRVHSController::OnPresentArrives},
      {Home::kSaveGift, &CRVHSController::OnSaveGiftReturn},
      {Home::kBalance, &CRVHSController::OnBalance},
  };
  for (const Route& route : kRoutes) {
    Member handler = route.handler;
    SetHandler(route.id, [this, handler](const uint8_t* packet, uint16_t length) {
      if (!handler || !logic_) return;  // not started: nobody to tell
      (this->*handler)(Wire::PacketReader(packet, length));
    });
  }
  Reset();
}

CRVHSController::~CRVHSController() {
  // The scene outlives the controller: it must not keep avatars that go now.
  RemoveAllUsers();
  if (localAvatar_ && scene_.ContainsAvatar(*localAvatar_)) scene_.RemoveAvatar(*localAvatar_);
}

void CRVHSController::Start(IControllerHost& logic) {
  logic_ = &logic;
  for (const char* name : kEventNames) logic.Events().CreateEventTable(name);
}

void CRVHSController::Reset() {
  homeId_ = 0;
  objectListReceived_ = false;
  if (logic_) scene_.ClearHome();
  users_.clear();  // the scene no longer lists them
  waiting_.Clear();
  objects_.clear();
  seatNoticeShown_ = false;
}

std::vector<uint32_t> CRVHSController::GetUserListInHome() const {
  std::vector<uint32_t> ids;
  ids.reserve(users_.size() + waiting_.Size());
  for (const auto& [id, avatar] : users_) ids.push_back(id);
  waiting_.AppendIds(ids);
  return ids;
}

IHomeAvatar* CRVHSController::FindAvatar(uint32_t userId) const {
  auto it = users_.find(userId);
  return it == users_.end() ? nullptr : it->second.get();
}

IHomeAvatar* CRVHSController::AvatarOf(uint32_t userId) const {
  if (userId != 0 && userId == CurrentUserId()) return localAvatar_.get();
  return FindAvatar(userId);
}

const ObjectRecord* CRVHSController::FindObject(uint32_t objectId) const {
  auto it = objects_.find(objectId);
  return it == objects_.end() ? nullptr : &it->second;
}

bool CRVHSController::AddUser(const AvatarSetUp& record) {
  // The current user is the local avatar, never a second copy in the map.
  if (record.userId == 0 || IsUserInHome(record.userId) || record.userId == CurrentUserId()) return false;
  if (users_.size() < kMaxShownUsers) return ShowUser(record);
  if (users_.size() + waiting_.Size() >= kMaxListedUsers) return false;
  return waiting_.Add(record);
}

bool CRVHSController::ShowUser(const AvatarSetUp& record) {
  std::unique_ptr<IHomeAvatar> avatar = scene_.CreateAvatar();
  if (!avatar) return false;
  avatar->SetUp(record);
  avatar->MarkServerDriven();
  IHomeAvatar& added = *users_.emplace(record.userId, std::move(avatar)).first->second;
  added.Load();
  scene_.AddAvatar(added);
  return true;
}

void CRVHSController::ShowWaitingUsers() {
  while (users_.size() < kMaxShownUsers) {
    std::optional<WaitingUser> next = waiting_.TakeFirst();
    if (!next) return;
    if (!ShowUser(next->record)) continue;
    // Texts the scripts set while the user waited.
    const DisplayTexts& display = next->display;
    if (!display.first.empty() || !display.second.empty())
      FindAvatar(next->record.userId)->SetDisplayInfo(display.first.c_str(), display.second.c_str());
  }
}

void CRVHSController::RemoveAllUsers() {
  for (auto& [id, avatar] : users_) scene_.RemoveAvatar(*avatar);
  users_.clear();
  waiting_.Clear();
}

void CRVHSController::FollowLocalAvatar() {
  if (localAvatar_ && scene_.ContainsAvatar(*localAvatar_)) scene_.FollowWithCamera(*localAvatar_);
}

void CRVHSController::SetUserDispInfoInHome(uint32_t userId, const char* first, const char* second) {
  if (IHomeAvatar* avatar = AvatarOf(userId))
    avatar->SetDisplayInfo(first ? first : "", second ? second : "");
  else
    waiting_.SetDisplay(userId, first, second);
}

void CRVHSController::DrawLabels(void* renderContext, uint32_t value) {
  // Names first, then chat lines, so that no name hides what someone says;
  // within each, farthest first, so that the nearest is read whole where
  // labels overlap; the own label first among equals.
  std::vector<IHomeAvatar*> labelled;
  if (localAvatar_) labelled.push_back(localAvatar_.get());
  for (auto& [id, avatar] : users_)
    if (avatar->HasVisibleLabel()) labelled.push_back(avatar.get());
  // A depth that is no number sorts as the nearest, keeping the order strict.
  const auto depth = [](const IHomeAvatar* avatar) {
    const float d = avatar->LabelDepth();
    return std::isfinite(d) ? d : 0.0f;
  };
  std::stable_sort(labelled.begin(), labelled.end(), [&](const IHomeAvatar* a, const IHomeAvatar* b) {
    if (a->LabelShowsLine() != b->LabelShowsLine()) return b->LabelShowsLine();
    return depth(a) > depth(b);
  });
  for (IHomeAvatar* avatar : labelled) avatar->DrawLabel(renderContext, value);
}

void CRVHSController::PopUserHomeMessage(uint32_t userId, uint32_t flag, const char* text) {
  IHomeAvatar* avatar = AvatarOf(userId);
  if (!avatar) return;
  if (!avatar->Motion().Busy()) avatar->PlayAction("talk");
  if (flag == 0) avatar->ShowLabel(text ? text : "", kBubbleSeconds);
}

bool CRVHSController::SendPacket(const void* packet, uint32_t length) {
  // The logic object refuses what it may not send yet; nothing is retried.
  return logic_ && Succeeded(logic_->Send(packet, length));
}

void CRVHSController::Raise(const char* name, const char* format, ...) {
  va_list args;
  va_start(args, format);
  logic_->Events().RaiseEventV(name, format, args);
  va_end(args);
}

}  // namespace VL3D::Game
