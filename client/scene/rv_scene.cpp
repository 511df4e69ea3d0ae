/*
 * Runs a home's scene: loads scene scripts and a home's decoration into home pieces, reports
 * loading progress through script events, and gives named objects and home pieces collision bodies
 * once everything is loaded. Avatars are registered with the physics world and with lookups for
 * seats and standing room. Removing home pieces or avatars goes through DropPick first, so picks,
 * hit records and the camera drop their pointers.
 */
#include "client/scene/rv_scene.h"

#include <cstdio>

#include "client/scene/scene_mouse.h"
#include "engine/core/gbk_case.h"
#include "engine/script/host/script_events.h"

namespace VL3D::Game {

// Defaults first, then the avatar's size and motion; the gravity matches the world's gravity set
// in the constructor.
CharacterSettings AvatarCharacterSettings() {
  CharacterSettings settings;
  InitCharacterSettings(settings);
  settings.gravity = {0.0f, -1600.0f, 0.0f};
  settings.radius = 20.0f;
  settings.height = 80.0f;
  settings.verticalOffset = 19.0f;
  settings.bodyParameter = 10000.0f;
  settings.speedLimit = 200.0f;
  settings.forceParameter = 10000.0f;
  settings.maxSlope = 70.0f;
  settings.jumpHeight = 90.0f;
  return settings;
}

CRVSceneManager::CRVSceneManager(CRVScriptBridge& bridge, CRVSceneScript& script, CVLResManager* manager,
                                 IScriptEvents* events)
    : bridge_(bridge), script_(script), manager_(manager), events_(events) {
  for (PtrArray& list : drawLists_) PtrArrayInit(list);
  Physics().CreateWorld({0.0f, -1600.0f, 0.0f}, {-10000.0f, -10000.0f, -10000.0f},
                        {10000.0f, 10000.0f, 10000.0f});
  Camera().SetPhysicsWorld(&Physics());
}

// Avatars are released before home pieces and objects go, and the draw lists are freed only after
// every object is gone.
CRVSceneManager::~CRVSceneManager() {
  DestroySkyBox();
  RemoveAllAvatars();
  DestroyEditObjects();
  ClearHomeObjects();
  RemoveAllObjects();
  for (PtrArray& list : drawLists_) PtrArrayFree(list);
}

int32_t CRVSceneManager::InitView(int32_t width, int32_t height) {
  // A negative size counts as zero. Avatars hold their own copy of the viewport, so each
  // registered avatar is handed the new one.
  viewport_.width = width > 0 ? static_cast<uint32_t>(width) : 0;
  viewport_.height = height > 0 ? static_cast<uint32_t>(height) : 0;
  for (auto& [id, avatar] : avatars_) avatar->SetLabelView(&Camera(), viewport_);
  return CVLSceneManager::InitView(width, height);
}

void CRVSceneManager::Raise(const char* name, int32_t value) {
  if (events_ != nullptr) events_->RaiseEvent(name, "%d", value);
}

// ---- Loading ----

int32_t CRVSceneManager::EnterScene(uint32_t goodsId, uint32_t value, uint32_t kind, int32_t defaultKind) {
  // The kind must equal editMode_; otherwise 0 is returned and neither value nor goods is
  // recorded.
  if (kind != editMode_) return 0;
  if (kind == 1) {
    editValue_ = value, editGoodsId_ = goodsId;
  } else {
    sceneValue_ = value, sceneGoodsId_ = goodsId;
  }
  std::optional<std::string> path = bridge_.GetGoodsInfo(goodsId, "data2");
  if (!path) {
    // A goods without a path falls back to the default scene goods for defaultKind, then to
    // kFallbackSceneGoodsId; only when that one also has no path is 0 returned.
    uint32_t fallback = bridge_.GetDefaultSceneGoodsID(defaultKind);
    if (fallback == 0) fallback = kFallbackSceneGoodsId;
    path = bridge_.GetGoodsInfo(fallback, "data2");
    if (!path) return 0;
  }
  StartLoading(path->c_str(), kind, 0);
  // 1 once a path was found, whatever StartLoading returns.
  return 1;
}

uint32_t CRVSceneManager::DefaultHomeGoodsId() {
  const uint32_t goods = bridge_.GetDefaultHomeGoodsID(0);
  return goods != 0 ? goods : kFallbackHomeGoodsId;
}

void CRVSceneManager::BeginLoad() {
  Raise("OnStartLoadingScene", static_cast<int32_t>(reload_));
  loading_ = 1;
  lastPercentage_ = 0;
  PtrArrayClear(lists_[0]);
  redraw_ = 1;
}

int32_t CRVSceneManager::StartLoading(const char* path, uint32_t kind, int32_t force) {
  if (path == nullptr) return 0;
  const std::string cut = std::string(path).substr(0, kScenePathMax);
  if (kind == 1) {
    // A kind-1 request for the edit scene already loaded, differing only in letter case, returns 1
    // without reloading unless force is set; a kind-0 scene always reloads.
    if (GbkEqualsIgnoringCase(cut, editSceneScript_) && force == 0) return 1;
    editSceneScript_ = cut;
    Camera().focus = {0.0f, 70.0f, 0.0f};
  } else {
    sceneScript_ = cut;
  }
  cameraFollow_ = 0;
  RemoveAllObjects();
  DestroySkyBox();
  ClearLights();
  BeginLoad();
  return script_.RunFile(cut.c_str()) ? 1 : 0;
}

void CRVSceneManager::BuildHome(const uint8_t* bytes, uint32_t size) {
  // A home built while editing (another home entered) ends the edit
  // unsaved: its pieces belong to the home that was left.
  if (editMode_) {
    DestroyEditObjects();
    editMode_ = 0;
    EndDrag();
  }
  sceneReady_ = 0;
  ClearHomeObjects();
  albumPhoto_.reset();
  cameraFollow_ = 0;
  RemoveAllObjects();
  DestroySkyBox();
  const HomeDecoration decoration = ReadHomeDecoration(bytes, size);
  uint32_t sceneGoods = decoration.sceneGoodsId;
  // EnterScene accepts kind 0 below because the edit mode was cleared above.
  if (sceneGoods == 0) sceneGoods = bridge_.GetDefaultSceneGoodsID(0);
  if (sceneGoods == 0) sceneGoods = kFallbackSceneGoodsId;
  ClearLights();
  EnterScene(sceneGoods, decoration.sceneValue, 0, 0);
  uint32_t homeGoods = decoration.homeGoodsId;
  if (homeGoods == 0) homeGoods = DefaultHomeGoodsId();
  // Every piece stands at kHomePieceHeight whatever height was stored; without a usable decoration
  // the home piece sits at the origin with no turn.
  if (decoration.usable) {
    const Float3& p = decoration.homePosition;
    CreateHomeObject(homeGoods, decoration.homeValue, 0, {p.x, kHomePieceHeight, p.z},
                     decoration.homeOrientation);
  } else {
    CreateHomeObject(homeGoods, 0, 0, {0.0f, kHomePieceHeight, 0.0f}, Orientation{});
  }
  // The home piece takes index 0 and furniture 1, 2, ... in decoration order; FindSeat matches
  // these indexes against the seat word's low 16 bits.
  uint32_t index = 1;
  for (const DecorationObject& object : decoration.objects) {
    const Float3& p = object.position;
    CreateHomeObject(object.goodsId, object.value, index++, {p.x, kHomePieceHeight, p.z}, object.orientation);
  }
  // Whether the home is drawn stays the UI's choice (RequestRenderHome): a
  // user who left its picture does not get it back when the home changes.
  BeginLoad();
}

uint32_t CRVSceneManager::LoadingPercentage() {
  // Worked: 2 home pieces, 1 named object and a sky box make 4; with 3 finished the result is 75.
  // Integer division reaches 100 only when all are finished, and nothing to load counts as 100.
  uint64_t total = homeObjects_.size() + ObjectCount() + (skyBox_ ? 1 : 0);
  uint64_t ready = skyBox_ && skyBox_->IsLoadFinished() ? 1 : 0;
  for (const auto& object : homeObjects_)
    if (object->IsLoadFinished()) ++ready;
  ForEachObject([&ready](const char*, CVLModel& object) {
    if (object.IsLoadFinished()) ++ready;
  });
  return total == 0 ? 100 : static_cast<uint32_t>(ready * 100 / total);
}

void CRVSceneManager::UpdateLoading() {
  if (!loading_) return;
  const uint32_t percentage = LoadingPercentage();
  // The event is raised only on a change, so a stalled load raises nothing frame after frame.
  if (percentage != lastPercentage_) {
    lastPercentage_ = percentage;
    Raise("OnLoadingPercentChange", static_cast<int32_t>(percentage));
  }
  if (percentage < 100) return;
  // A load may end more than once for the same objects (an edit kept with
  // pieces still loading ends a load of its own): bodies are made afresh.
  ForEachObject([this](const char*, CVLModel& object) {
    object.UpdateTransform();
    object.Update(0.0f, Camera().View(), 1, 0);
    Physics().RemoveModelBodies(&object.Physics());
    Physics().AddModelCollision(object.Physics(), object, kNamedObjectFilter);
  });
  // During an edit the pieces get no bodies and the scene stays not ready, though the load still
  // ends.
  if (!editMode_) {
    for (const auto& object : homeObjects_) {
      // Bodies sit where the bones are: the pose of this frame first. A
      // piece kept from an edit may have its bodies already.
      object->Update(0.0f, Camera().View(), 1, 0);
      Physics().RemoveModelBodies(&object->Physics());
      Physics().AddModelCollision(object->Physics(), *object, kHomeObjectFilter);
    }
    sceneReady_ = 1;
  }
  loading_ = 0;
  lastPercentage_ = 0;
  PtrArrayClear(lists_[0]);
  redraw_ = 1;
}

// ---- Home objects ----

CRVHomeObject* CRVSceneManager::CreateHomeObject(uint32_t goodsId, uint32_t value, uint32_t index,
                                                 const Vector3& position, const Orientation& orientation) {
  // Goods 0 makes no piece. A piece whose SetUp fails is destroyed here and null returned;
  // otherwise homeObjects_ owns the piece until ClearHomeObjects.
  if (goodsId == 0) return nullptr;
  auto object = std::make_unique<CRVHomeObject>();
  object->AddRef();  // counted once, so it animates
  HomeObjectRecord record;
  record.value = value;
  record.index = index;
  record.orientation = {orientation.x, orientation.y, orientation.z, orientation.w};
  if (!object->SetUp(bridge_, manager_, goodsId, record, &position)) return nullptr;
  homeObjects_.push_back(std::move(object));
  return homeObjects_.back().get();
}

void CRVSceneManager::ClearHomeObjects() {
  // Bodies and picks are dropped while the pieces still exist, so nothing keeps a pointer to a
  // destroyed piece.
  for (const auto& object : homeObjects_) Physics().RemoveModelBodies(&object->Physics());
  for (const auto& object : homeObjects_) DropPick(object.get());
  ClearPick();
  homeObjects_.clear();
  homeObjects_.shrink_to_fit();
}

CRVHomeObject* CRVSceneManager::FindHomeObjectByValue(uint32_t value) const {
  for (const auto& object : homeObjects_)
    if (object->Value() == value) return object.get();
  return nullptr;
}

// The seat word's low 16 bits are the piece's index in the home (the
// furniture click sends them so), which tells apart pieces of one value.
CRVHomeObject* CRVSceneManager::FindSeat(uint32_t value, uint32_t seatWord) const {
  // Worked: seat word 0x00030002 gives index 2; a piece still loading is never returned as a seat.
  const uint32_t index = seatWord & 0xFFFFu;
  for (const auto& object : homeObjects_)
    if (object->Value() == value && object->Index() == index && object->IsReady()) return object.get();
  return nullptr;
}

bool CRVSceneManager::HasStandingRoom(const Vector3& feet) const {
  // Only horizontal distance counts against kFloorRadius; any piece the body would meet also
  // refuses the spot.
  if (Vec3Length({feet.x, 0.0f, feet.z}) > kFloorRadius) return false;
  for (const auto& object : homeObjects_)
    if (BodyMeetsPiece(*object, feet)) return false;
  return true;
}

// An object leaving the scene takes its pick, its hit records and the
// camera's hold on it along, so the next draw meets none of them.
void CRVSceneManager::DropPick(const CVLModel* model) {
  hits_.Forget(model);
  if (pick_.object == model) ClearPick();
  if (Camera().followed == model) Camera().followed = nullptr;
}

// ---- Avatars ----

int32_t CRVSceneManager::AddAvatar(CRVPlayer& avatar, bool copy) {
  // A user already present is refused with 0 and stays as registered. The manager keeps only a
  // pointer, so the avatar must be removed before it is destroyed.
  if (avatars_.count(avatar.UserId()) != 0) return 0;
  avatars_[avatar.UserId()] = &avatar;
  avatar.SetSeatLookup(
      [this](uint32_t value, uint32_t seatWord) -> CVLModel* { return FindSeat(value, seatWord); });
  avatar.SetStandingRoom([this](const Vector3& feet) { return HasStandingRoom(feet); });
  avatar.SetLabelView(&Camera(), viewport_);
  // The transform is brought up to date first so the character body is made at the avatar's
  // current position; a copied avatar goes on its own layer.
  avatar.UpdateTransform();
  Physics().CreateCharacter(avatar.Physics(), avatar.Position(), avatar.Up(), AvatarCharacterSettings(),
                            copy ? kLayerCopiedCharacter : kLayerCharacter);
  return 1;
}

void CRVSceneManager::ReleaseAvatarPhysics(CRVPlayer& avatar) {
  ReleaseModelPhysics(avatar.Physics());
  avatar.SetSeatLookup(nullptr);
  avatar.SetStandingRoom(nullptr);
  avatar.SetLabelView(nullptr, {});
}

void CRVSceneManager::RemoveAvatar(uint32_t userId) {
  auto found = avatars_.find(userId);
  if (found == avatars_.end()) return;
  DropPick(found->second);
  ReleaseAvatarPhysics(*found->second);
  avatars_.erase(found);
}

void CRVSceneManager::RemoveAllAvatars() {
  for (auto& [id, avatar] : avatars_) {
    DropPick(avatar);
    ReleaseAvatarPhysics(*avatar);
  }
  avatars_.clear();
  ClearPick();
}

// Following the avatar hands the mouse back to the camera: an edit drag
// ends and whatever the camera was dragging is let go.
void CRVSceneManager::FollowAvatar(uint32_t userId) {
  auto found = avatars_.find(userId);
  if (found == avatars_.end()) return;
  dragActive_ = 0;
  rotateDrag_ = 0;
  // cameraMouse is optional; without it only the drag flags are reset.
  if (cameraMouse) cameraMouse(true);
  Camera().followed = found->second;
  Camera().SnapToTarget();
}

}  // namespace VL3D::Game
