// Editing one's own home: the edit list the user moves, turns (scene_drag.cpp),
// adds to and removes from, its saving as a decoration list, the start point at the
// teleporter and album photos.
#include <cmath>

#include "client/home/decoration_save.h"
#include "client/home/home_records.h"
#include "client/scene/rv_scene.h"
#include "client/scene/scene_edit_math.h"
#include "engine/core/gbk_case.h"
#include "engine/core/texts.h"

namespace VL3D::Game {
namespace {

// A piece counts as the teleporter when its property text matches the teleporter text, compared
// case-insensitively as GBK; editing, saving and the start point all find it this way.
bool IsTeleporter(const CRVHomeObject& object) {
  return GbkEqualsIgnoringCase(object.Property(), Texts::kTeleporter);
}

Float3 ToFloat3(const Vector3& v) {
  return {v.x, v.y, v.z};
}

Orientation ToOrientation(const Quaternion& q) {
  return {q.x, q.y, q.z, q.w};
}

// Packs a piece the way the save writes it: its value, its position, and its frame turned back
// into the quaternion it was set up from.
SavedPiece SavedPieceOf(const CRVHomeObject& object) {
  return {object.Value(), ToFloat3(object.Position()), ToOrientation(FrameQuaternion(object))};
}

}  // namespace

// Builds one piece from bag goods but does not add it to editObjects_. It returns null when set-up
// fails, so callers return before touching the edit list and a failed insert or replacement
// changes nothing.
std::unique_ptr<CRVHomeObject> CRVSceneManager::MakeEditObject(uint32_t goodsId, uint32_t value,
                                                               uint32_t index, const Vector3& position,
                                                               const Orientation& orientation) {
  auto object = std::make_unique<CRVHomeObject>();
  object->AddRef();  // counted once, so it animates
  HomeObjectRecord record;
  record.value = value;
  record.index = index;
  record.orientation = {orientation.x, orientation.y, orientation.z, orientation.w};
  // Set-up takes the goods id and a record that carries value, index and orientation; on failure
  // the unique_ptr frees the half-built object.
  if (!object->SetUp(bridge_, manager_, goodsId, record, &position)) return nullptr;
  // An album edited shows the photo the home's album shows.
  if (albumPhoto_ && object->Property() == Texts::kAlbum)
    object->ChangeLayout(albumPhoto_->path.c_str(), albumPhoto_->layoutId, albumPhoto_->prefix);
  object->Update(0.0f, Camera().View(), 1, 0);  // posed before it is first drawn
  return object;
}

// Each piece leaves the pick state before the list frees it, so no pick is left naming a destroyed
// object; shrink_to_fit also gives back the storage.
void CRVSceneManager::DestroyEditObjects() {
  for (const auto& object : editObjects_) DropPick(object.get());
  editObjects_.clear();
  editObjects_.shrink_to_fit();
}

// Returns 0 and changes nothing when already in the requested mode, otherwise 1. Entering drops
// any old edit list, rebuilds it from the home's pieces and snapshots the environment. Leaving
// without KeepEdits throws the edit list away.
int32_t CRVSceneManager::SwitchEditMode(bool on) {
  if ((editMode_ != 0) == on) return 0;
  ClearPick();
  editMode_ = on ? 1 : 0;
  EndDrag();
  // sceneReady_ is 0 for the whole of edit mode and 1 again once it ends.
  sceneReady_ = on ? 0 : 1;
  DestroyEditObjects();
  if (on) {
    // Each copy goes through InsertEditObject, so indexes are given afresh (teleporter 0, the rest
    // counting up in home order), and pieces whose goods the bridge does not know are left out.
    for (const auto& object : homeObjects_)
      InsertEditObject(object->GoodsId(), object->Value(), object->Position(),
                       ToOrientation(FrameQuaternion(*object)), false);
    editSceneScript_ = sceneScript_;
    editValue_ = sceneValue_;
    editGoodsId_ = sceneGoodsId_;
  } else if (!GbkEqualsIgnoringCase(sceneScript_, editSceneScript_)) {
    const std::string path = sceneScript_;
    StartLoading(path.c_str(), 0, 1);
  }
  return 1;
}

// Commits the edit: the environment and the pieces of the edit become the home's, with ownership
// of every piece moved into homeObjects_. It runs while still in edit mode; the
// SwitchEditMode(false) that follows then finds an empty edit list and no script change.
void CRVSceneManager::KeepEdits() {
  // The edit's environment stays: leaving edit mode reloads nothing.
  sceneScript_ = editSceneScript_;
  sceneValue_ = editValue_;
  sceneGoodsId_ = editGoodsId_;
  ClearHomeObjects();
  homeObjects_ = std::move(editObjects_);
  // A moved-from vector is valid but its contents are unspecified; clear makes it surely empty.
  editObjects_.clear();
  for (const auto& object : homeObjects_) {
    if (!object->IsLoadFinished()) {
      loading_ = 1;  // the load's end gives it its bodies
      continue;
    }
    object->Update(0.0f, Camera().View(), 1, 0);
    // Only pieces whose load has finished get collision now; the others wait for the load's end.
    Physics().AddModelCollision(object->Physics(), *object, kHomeObjectFilter);
  }
  redraw_ = 1;
}

// Returns the first teleporter in edit-list order, or null.
CRVHomeObject* CRVSceneManager::EditTeleporter() const {
  for (const auto& object : editObjects_)
    if (IsTeleporter(*object)) return object.get();
  return nullptr;
}

// Reads the goods' "data1" text from the bridge; nullopt means the bridge has no such goods, and
// callers refuse those goods.
std::optional<bool> CRVSceneManager::IsTeleporterGoods(uint32_t goodsId) {
  const std::optional<std::string> name = bridge_.GetGoodsInfo(goodsId, "data1");
  if (!name) return std::nullopt;
  return GbkEqualsIgnoringCase(*name, Texts::kTeleporter);
}

// Returns the placed piece, or null for goods id 0, unknown goods or a failed set-up. With select
// it also picks the piece and starts a drag.
CRVHomeObject* CRVSceneManager::InsertEditObject(uint32_t goodsId, uint32_t value, const Vector3& position,
                                                 const Orientation& orientation, bool select) {
  if (goodsId == 0) return nullptr;
  const std::optional<bool> isTeleporter = IsTeleporterGoods(goodsId);
  if (!isTeleporter) return nullptr;
  const bool teleporter = *isTeleporter;
  CRVHomeObject* made = nullptr;
  CRVHomeObject* old = teleporter ? EditTeleporter() : nullptr;
  if (old != nullptr) {
    // One teleporter per home: the new one takes the old one's place.
    std::unique_ptr<CRVHomeObject> object =
        MakeEditObject(goodsId, value, 0, old->Position(), ToOrientation(FrameQuaternion(*old)));
    if (!object) return nullptr;
    // Ending a drag that holds the old teleporter comes before the old teleporter is dropped.
    if (pick_.object == old) EndDrag();
    DropPick(old);
    // Replacing in the same slot keeps the list order. The new teleporter takes the old one's
    // position and frame, not the position passed in.
    for (auto& slot : editObjects_)
      if (slot.get() == old) slot = std::move(object), made = slot.get();
  } else {
    // The teleporter is 0 and every other piece one above the largest, so
    // pieces count from 1 as in a saved home, where the teleporter leads.
    uint32_t index = 0;
    if (!teleporter) {
      // Example: pieces at 0, 1 and 4 give the new one 5; numbers freed by deletion are not
      // reused.
      for (const auto& object : editObjects_) index = std::max(index, object->Index());
      ++index;
    }
    std::unique_ptr<CRVHomeObject> object = MakeEditObject(goodsId, value, index, position, orientation);
    if (!object) return nullptr;
    editObjects_.push_back(std::move(object));
    made = editObjects_.back().get();
  }
  if (select) {
    SetPick({kPickHomeObject, made, kNoPart});
    StartDrag(false);
    // Keeps the new object at its height under the mouse.
    dragOffset_ = {0.0f, kDragPlaneHeight - made->Position().y, 0.0f};
  }
  return made;
}

// Finds the piece by value, goods and index. Returns 0 for unknown goods, when nothing matches, or
// when no replacement can be made; in each of those cases the list is unchanged.
int32_t CRVSceneManager::DeleteEditObject(uint32_t value, uint32_t goodsId, uint32_t index) {
  const std::optional<bool> teleporter = IsTeleporterGoods(goodsId);
  if (!teleporter) return 0;
  // A teleporter of value 0 (the default portal, not taken from the bag) is refused before any
  // search.
  if (*teleporter && value == 0) return 0;
  auto found = std::find_if(editObjects_.begin(), editObjects_.end(), [&](const auto& object) {
    return object->Value() == value && object->GoodsId() == goodsId && object->Index() == index;
  });
  if (found == editObjects_.end()) return 0;
  if (IsTeleporter(**found)) {
    // A home keeps a teleporter: the default portal takes its place, and
    // without one the teleporter stays.
    const uint32_t portal = bridge_.GetDefaultPortalGoodsID(0);
    std::unique_ptr<CRVHomeObject> replacement =
        portal == 0
            ? nullptr
            : MakeEditObject(portal, 0, 0, (*found)->Position(), ToOrientation(FrameQuaternion(**found)));
    // With no default portal goods, or a failed set-up, the teleporter stays and 0 is returned.
    if (!replacement) return 0;
    if (pick_.object == found->get()) EndDrag();
    DropPick(found->get());
    *found = std::move(replacement);
    return 1;
  }
  if (pick_.object == found->get()) EndDrag();
  DropPick(found->get());
  editObjects_.erase(found);
  return 1;
}

// Always returns 1, even when no piece matches. When several pieces match, the last match is the
// one picked.
int32_t CRVSceneManager::SelectEditObject(uint32_t value, uint32_t goodsId, uint32_t index, bool move) {
  for (const auto& object : editObjects_) {
    if (object->Value() != value || object->GoodsId() != goodsId || object->Index() != index) continue;
    SetPick({kPickHomeObject, object.get(), kNoPart});
  }
  EndDrag();
  // Without move, or when the pick is not a home object (kind 3 is kPickHomeObject), only the
  // selection changes and no drag starts.
  if (!move || pick_.kind != 3 || pick_.object == nullptr) return 1;
  const Vector3 position = pick_.object->Position();
  Vector3 screen = position;
  Camera().WorldToScreen(&screen, viewport_);
  // Held where the cursor takes it: the object stays under the cursor.
  dragOffset_ = {0.0f, kDragPlaneHeight - position.y, 0.0f};
  // The screen point is used only when it is finite and within a million pixels, so lround and the
  // int cast stay in range; otherwise the height-only offset above is kept.
  if (std::isfinite(screen.x) && std::isfinite(screen.y) && std::fabs(screen.x) < 1e6f &&
      std::fabs(screen.y) < 1e6f) {
    const int32_t x = static_cast<int32_t>(std::lround(screen.x));
    const int32_t y = static_cast<int32_t>(std::lround(screen.y));
    if (setCursor) setCursor(x, y);
    Vector3 origin, direction;
    if (x >= 0 && y >= 0 && viewport_.width > 0 && viewport_.height > 0) {
      Camera().GetPickRay(x, y, viewport_.width, viewport_.height, &origin, &direction);
      // Example: a piece at (1, 0.5, 1) whose cursor ray meets the plane at (1.2, h, 0.9) gets the
      // offset (0.2, h-0.5, -0.1).
      if (const std::optional<Vector3> hit = PlanePoint(origin, direction, kDragPlaneHeight))
        dragOffset_ = *hit - position;
    }
  }
  StartDrag(false);
  return 1;
}

// Counts pieces with this value and goods at any index; Insert compares this count with how many
// the bag holds.
uint32_t CRVSceneManager::CountEditObjects(uint32_t value, uint32_t goodsId) const {
  uint32_t count = 0;
  for (const auto& object : editObjects_)
    if (object->Value() == value && object->GoodsId() == goodsId) ++count;
  return count;
}

// Returns empty when not in edit mode, when there is no teleporter, or when there are more than
// kMaxSavedPieces other pieces. The teleporter is written apart from the rest, and the rest follow
// in list order.
std::vector<uint8_t> CRVSceneManager::BuildDecorationList() const {
  if (!editMode_) return {};
  const CRVHomeObject* teleporter = EditTeleporter();
  if (teleporter == nullptr || editObjects_.size() > kMaxSavedPieces + 1) return {};
  DecorationSave save;
  save.environmentValue = editValue_;
  save.teleporter = SavedPieceOf(*teleporter);
  for (const auto& object : editObjects_)
    if (object.get() != teleporter) save.pieces.push_back(SavedPieceOf(*object));
  return WriteDecorationSave(save);
}

// With goods id 0 this falls back to the home's first teleporter, unless a teleporter has goods id
// 0.
bool CRVSceneManager::StartPoint(Vector3& position, Vector3& facing) const {
  return PortalPoint(0, position, facing);
}

// Reads the committed home, not the edit list. A teleporter with the given goods wins, otherwise
// the first teleporter is used; the result is false when there is none.
bool CRVSceneManager::PortalPoint(uint32_t goodsId, Vector3& position, Vector3& facing) const {
  const CRVHomeObject* portal = nullptr;
  for (const auto& object : homeObjects_) {
    if (!IsTeleporter(*object)) continue;
    if (portal == nullptr) portal = object.get();
    if (object->GoodsId() == goodsId) {
      portal = object.get();
      break;
    }
  }
  if (portal == nullptr) return false;
  position = portal->Position();
  const Float3 toMiddle = HomeRecords::DecorationFacing(position.x, position.z);
  facing = {toMiddle.x, toMiddle.y, toMiddle.z};
  return true;
}

// A null path returns 0 and keeps the old photo. Otherwise the photo is remembered for pieces made
// later, and every album piece in both lists changes now.
int32_t CRVSceneManager::SetAlbumPhoto(const char* texturePath, int32_t layoutId, int32_t prefix) {
  if (texturePath == nullptr) return 0;
  albumPhoto_ = AlbumPhoto{texturePath, layoutId, prefix};
  for (const auto* pieces : {&homeObjects_, &editObjects_})
    for (const auto& object : *pieces)
      if (object->Property() == Texts::kAlbum) object->ChangeLayout(texturePath, layoutId, prefix);
  return 1;
}

}  // namespace VL3D::Game
