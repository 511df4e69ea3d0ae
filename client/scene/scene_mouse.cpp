// The scene's share of the mouse: moves pick, a left click walks the local
// avatar to the floor point (also through the teleporter) or clicks the
// furniture under the mouse; the pick's attachment point under the mouse
// carries the click marker; clicks on the floor leave a short effect.
#include "client/scene/scene_mouse.h"

#include <cmath>
#include <limits>

#include "client/scene/rv_scene.h"
#include "engine/core/gbk_case.h"
#include "engine/core/texts.h"
#include "engine/script/host/script_events.h"

namespace VL3D::Game {
namespace {

constexpr char kClickEffectPath[] = "Content\\model\\effect\\effect_mouseUp.MDX";
constexpr char kClickMarkerPath[] = "Content\\model\\effect\\effect_arrow.MDX";
// The marker's own point that goes onto the seat's: hung without one, it
// would stand at the piece's foot, inside the piece.
constexpr char kClickMarkerBase[] = "attach_base";
// A click waits at most this many frames for the pick under it.
constexpr uint32_t kClickWaitFrames = 4;
constexpr size_t kSeatPointLength = sizeof kSeatPoint - 1;
// A ray closer to level than this never reaches the plane within a home.
constexpr float kLevelEpsilon = 1e-6f;
// Closer than this the rays of two picks look at the same thing: far below
// a pixel at the home's distances.
constexpr float kSameRayOffset = 0.01f;
constexpr float kSameRayTurn = 1e-5f;

const CRVHomeObject* AsHomeObject(const CVLModel* model) {
  return dynamic_cast<const CRVHomeObject*>(model);
}

// The teleporter, and whatever piece holds the home's first place (where a
// saved home keeps its teleporter; a home built without one has its floor
// there): clicking it walks. So does the default home goods (the floor) when
// a save has moved it behind the teleporter.
bool IsWalkable(const CVLModel* model, uint32_t floorGoodsId) {
  const CRVHomeObject* object = AsHomeObject(model);
  return object != nullptr && (object->Index() == 0 || object->GoodsId() == floorGoodsId ||
                               GbkEqualsIgnoringCase(object->Property(), Texts::kTeleporter));
}

// The name of a built model's attachment point; empty when there is none.
std::string PartName(const CVLModel& model, uint32_t part) {
  if (part == kNoPart || !model.IsReady() || model.Resource() == nullptr) return {};
  const auto& attachments = model.Resource()->Records().attachments;
  return part < attachments.size() ? attachments[part].node.name : std::string();
}

// A point avatars sit or lie by: "attach_haunch", alone or numbered.
bool IsSeatPoint(const std::string& name) {
  return name.size() >= kSeatPointLength &&
         GbkEqualsIgnoringCase(name.substr(0, kSeatPointLength), kSeatPoint);
}

}  // namespace

bool RayMeetsLevel(const Vector3& origin, const Vector3& direction, float height, Vector3& point) {
  if (!(std::fabs(direction.y) > kLevelEpsilon)) return false;
  const float t = (height - origin.y) / direction.y;
  if (!(t > 0.0f) || !std::isfinite(t)) return false;
  point = origin + direction * t;
  point.y = height;
  return std::isfinite(point.x) && std::isfinite(point.z);
}

void CRVSceneManager::UpdateMouse(const ButtonStates& buttons, int32_t kind, int32_t value, int32_t x,
                                  int32_t y) {
  if (EditMouse(buttons, kind, value, x, y)) return;  // a drag took it
  switch (kind) {
    case kMouseMoveX:
    case kMouseMoveY:
      PickAt(static_cast<float>(x), static_cast<float>(y));
      break;
    case kMouseButtonLeft:
      if (!editMode_ && buttons.left) {
        if (clicks_ != nullptr) clicks_->Pressed();
        LeftClick(x, y);
      }
      break;
    default:
      break;
  }
}

// A press acts on what is under the mouse at the press. The pick stands
// for that only when it was made at the same point, under the same view and
// since the window last came to the front: a pointer that arrived while the
// window was in the back, or a view that turned under a resting pointer,
// leaves a pick of somewhere else, and the press picks anew.
//
// The pick is decided by the pick pass of the next drawing: a click that
// follows the move onto a piece within one frame (or that picked anew)
// would otherwise take the pick of where the mouse was before. It waits
// for the pass when one is coming.
void CRVSceneManager::LeftClick(int32_t x, int32_t y) {
  Vector3 origin, direction;
  Camera().GetPickRay(x, y, viewport_.width, viewport_.height, &origin, &direction);
  if (!PickIsCurrentFor(x, y, origin, direction)) PickAt(static_cast<float>(x), static_cast<float>(y));
  if (hits_.Count() > 0 && pickTarget_ && renderHome_) {
    waitingClick_ = {true, x, y, pickPasses_, 0, origin, direction};
    return;
  }
  waitingClick_.waiting = false;
  ClickAt(x, y, origin, direction);
}

bool CRVSceneManager::PickIsCurrentFor(int32_t x, int32_t y, const Vector3& origin,
                                       const Vector3& direction) const {
  if (!pickedFrom_.valid || pickedFrom_.x != x || pickedFrom_.y != y ||
      pickedFrom_.activation != WindowActivations())
    return false;
  return Vec3Length(origin - pickedFrom_.origin) <= kSameRayOffset &&
         Vec3Length(direction - pickedFrom_.direction) <= kSameRayTurn;
}

// Runs after the frame's hover: once a pick pass has run since the press (a
// few frames at most, should no drawing come), with the pick it decided. A
// drag starts only on a decided pick: without a pass the pick is still of
// somewhere else.
void CRVSceneManager::RunWaitingClick() {
  if (!waitingClick_.waiting) return;
  const bool decided = waitingClick_.passes != pickPasses_;
  if (!decided && ++waitingClick_.steps < kClickWaitFrames) return;
  waitingClick_.waiting = false;
  const WaitingClick press = waitingClick_;
  if (press.action == PressAction::kClick) {
    if (!editMode_) ClickAt(press.x, press.y, press.origin, press.direction);
  } else if (editMode_ && decided) {
    StartWaitingDrag(press);
  }
}

void CRVSceneManager::ClickAt(int32_t x, int32_t y, const Vector3& origin, const Vector3& direction) {
  if (clicks_ == nullptr) return;
  const bool walk = pick_.kind == kPickNone ||
                    (pick_.kind == kPickHomeObject && IsWalkable(pick_.object, DefaultHomeGoodsId()));
  if (!walk) {
    FurnitureInfo info;
    if (const CRVHomeObject* object = AsHomeObject(pick_.object))
      info = {object->Value(), object->Index(), object->GoodsId(), object->Property()};
    const std::string part = pick_.object ? PartName(*pick_.object, pick_.part) : std::string();
    clicks_->ClickFurniture(
        {pick_.kind, pick_.object ? &info : nullptr, part.empty() ? nullptr : part.c_str()});
    return;
  }
  if (x < 0 || y < 0) return;
  rayOrigin_ = origin, rayDirection_ = direction;
  // The floor the followed avatar stands on, else the usual click plane.
  const float height = Camera().followed ? Camera().followed->Position().y : kClickPlaneHeight;
  Vector3 point;
  if (!RayMeetsLevel(rayOrigin_, rayDirection_, height, point)) return;
  if (Vec3Length(point) > kFloorRadius) return;  // off the home: nothing
  point.y += kClickLift;
  clicks_->MoveToPoint(point);
}

void CRVSceneManager::ClearPickPart() {
  if (pick_.kind == kPickHomeObject && pick_.object != nullptr) {
    const std::string name = PartName(*pick_.object, pick_.part);
    if (!name.empty()) pick_.object->DetachModel(name.c_str());
  }
  pick_.part = kNoPart;
  pickMarked_ = false;
}

// A seat somebody sits or lies on: the marker there would stand in them.
bool CRVSceneManager::SeatTaken(const CVLModel& piece, const std::string& seatPoint) const {
  for (const auto& [id, avatar] : avatars_) {
    if (!avatar->Seated() || FindSeat(avatar->SeatObject(), avatar->SeatWord()) != &piece) continue;
    if (GbkEqualsIgnoringCase(SeatPointName(avatar->SeatWord()), seatPoint)) return true;
  }
  return false;
}

// The furniture now under the mouse with the kinds of the new and the
// previous pick; no arguments when no furniture is under it. (Naming the
// previous pick's piece instead would show the piece the mouse just left as
// the one under it.)
void CRVSceneManager::NotifyPickChange(const Pick& previous) {
  if (events_ == nullptr) return;
  const CRVHomeObject* object = pick_.kind == kPickHomeObject ? AsHomeObject(pick_.object) : nullptr;
  if (object != nullptr) {
    events_->RaiseEvent("OnMouseOverFur", "%u%u%u%s%u%u%d%d", object->Value(), object->GoodsId(),
                        object->Index(), object->Property().c_str(), pick_.kind, previous.kind, mouseX_,
                        mouseY_);
  } else {
    events_->RaiseEvent("OnMouseOverFur");
  }
}

// The pick's point under the mouse: the nearest whose sphere the ray meets;
// outside edit mode, on a piece that can be sat on, anywhere else on it
// (the pick pass found the piece in front there) the seat nearest to the
// ray, so that a click on a chair's back or on a bed sits or lies down.
void CRVSceneManager::UpdateAttachmentHover() {
  if (pick_.kind != kPickHomeObject || pick_.object == nullptr || !pick_.object->IsReady() ||
      pick_.object->Resource() == nullptr) {
    ClearPickPart();
    return;
  }
  CVLModel& model = *pick_.object;
  const size_t count = model.Resource()->Records().attachments.size();
  uint32_t chosen = kNoPart, nearestSeat = kNoPart;
  float nearest = std::numeric_limits<float>::infinity();
  float seatOffRay = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < count; ++i) {
    Vector3 point;
    if (!AttachPointWorld(model, static_cast<int32_t>(i), point, nullptr)) continue;
    if (IsSeatPoint(PartName(model, static_cast<uint32_t>(i)))) {
      const Vector3 along = point - rayOrigin_;
      const float offRay = Vec3Length(along - rayDirection_ * Vec3Dot(along, rayDirection_));
      if (offRay < seatOffRay) seatOffRay = offRay, nearestSeat = static_cast<uint32_t>(i);
    }
    if (!RayHitsSphere(rayOrigin_, rayDirection_, point, kPartRadius)) continue;
    const float distance = Vec3Length(point - rayOrigin_);
    if (distance < nearest) nearest = distance, chosen = static_cast<uint32_t>(i);
  }
  if (chosen == kNoPart && !editMode_) chosen = nearestSeat;  // pieces are moved, not sat on, there
  const std::string name = PartName(model, chosen);
  const bool marked = chosen != kNoPart && !SeatTaken(model, name);
  if (chosen == pick_.part && marked == pickMarked_) return;
  ClearPickPart();
  pick_.part = chosen;
  if (marked) model.AttachModel(name.c_str(), kClickMarkerBase, kClickMarkerPath, 1);
  pickMarked_ = marked;
}

void CRVSceneManager::ShowClickEffect(const Vector3& point) {
  auto effect = std::make_unique<CVLModel>();
  effect->AddRef();  // counted once, so it animates
  effect->BindResource(LoadModelByPath(manager_, kClickEffectPath, true));
  effect->LoadAllLayouts();
  effect->SetPosition(point);
  effect->UpdateTransform();
  effect->PlayActionByIndex(0, 0, 0);
  clickEffects_.push_back(std::move(effect));
}

// An effect goes when its action has ended, and also when its model could
// not be loaded: it would never end and the list would only grow.
void CRVSceneManager::UpdateEffects(float dt) {
  const Matrix& view = Camera().View();
  for (auto it = clickEffects_.begin(); it != clickEffects_.end();) {
    CVLModel& effect = **it;
    effect.Update(dt, view, 1, 1);
    const bool failed = !effect.IsReady() && effect.IsLoadFinished();
    if (effect.ActionEnded() || failed)
      it = clickEffects_.erase(it);
    else
      ++it;
  }
  if (clickEffects_.size() < clickEffects_.capacity() / 4) clickEffects_.shrink_to_fit();
}

}  // namespace VL3D::Game
