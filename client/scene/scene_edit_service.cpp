/*
 * Carries script calls to the scene manager and the home controller. Every editing call first
 * checks that the scene is in edit mode, and entering or saving also needs the current home id to
 * equal the logged-in user's id. Bag objects are looked up by id through the home controller to
 * get their goods id and count before the scene places them. A save builds the decoration bytes in
 * the scene and sends them through the controller.
 */
#include "client/scene/scene_edit_service.h"

#include "client/scene/home_scene_adapter.h"
#include "engine/camera/camera.h"
#include "engine/core/gbk_case.h"
#include "engine/core/texts.h"

namespace VL3D::Game {

const CRVPlayer* CRVHomeEditor::LocalPlayer() const {
  // Null when there is no local avatar or it is not a home avatar; every player query then falls
  // back to zeros.
  const auto* avatar = dynamic_cast<const CRVHomeAvatar*>(home_.LocalAvatar());
  return avatar != nullptr ? &avatar->Player() : nullptr;
}

uint32_t CRVHomeEditor::UserRoleId() const {
  const CRVPlayer* player = LocalPlayer();
  return player != nullptr ? player->RoleId() : 0;
}

std::array<uint32_t, 12> CRVHomeEditor::UserDecoration() const {
  const CRVPlayer* player = LocalPlayer();
  std::array<uint32_t, 12> out{};
  if (player != nullptr)
    for (size_t i = 0; i < out.size() && i < kDecorationSlots; ++i) out[i] = player->Decoration()[i];
  return out;
}

bool CRVHomeEditor::InOwnHome() const {
  // An unset callback, or a user id of 0, never counts as being in one's own home.
  const uint32_t user = userId_ ? userId_() : 0;
  return user != 0 && home_.CurrentHomeId() == user;
}

bool CRVHomeEditor::SetEditMode(bool on) {
  // Leaving is always allowed: a home left while editing must not stay in
  // edit mode.
  if (on && !InOwnHome()) return false;
  return scene_.SwitchEditMode(on) != 0;
}

bool CRVHomeEditor::SaveHomeDeco() {
  if (!scene_.EditMode() || !InOwnHome()) return false;
  const std::vector<uint8_t> list = scene_.BuildDecorationList();
  // Empty means no teleporter or too many pieces, so nothing is sent.
  if (list.empty()) return false;
  return home_.SendHomeDecoration(list.data(), static_cast<uint32_t>(list.size()));
}

bool CRVHomeEditor::SetHome(uint32_t objectId) {
  if (!scene_.EditMode()) return false;
  const ObjectRecord* record = home_.FindObject(objectId);
  // Comparing with true sends both unknown goods (nullopt) and non-teleporter goods to the default
  // portal.
  if (record != nullptr && scene_.IsTeleporterGoods(record->goodsId) == true)
    return scene_.InsertEditObject(record->goodsId, objectId, {}, {}, false) != nullptr;
  // Anything else puts the default portal in (value 0: not from the bag).
  uint32_t portal = bridge_.GetDefaultPortalGoodsID(0);
  if (portal == 0) portal = kFallbackPortalGoodsId;
  return scene_.InsertEditObject(portal, 0, {}, {}, false) != nullptr;
}

bool CRVHomeEditor::SetScene(uint32_t objectId) {
  if (!scene_.EditMode()) return false;
  if (const ObjectRecord* record = home_.FindObject(objectId))
    return scene_.EnterScene(record->goodsId, objectId, 1, 0) != 0;
  // A number the bag does not hold gives the default scene.
  uint32_t goods = bridge_.GetDefaultSceneGoodsID(0);
  if (goods == 0) goods = kFallbackSceneGoodsId;
  return scene_.EnterScene(goods, 0, 1, 0) != 0;
}

// Nullopt outside edit mode. Only the first teleporter is reported; any further teleporter appears
// in neither field.
std::optional<EditInfo> CRVHomeEditor::Info() const {
  if (!scene_.EditMode()) return std::nullopt;
  EditInfo info;
  info.sceneValue = scene_.EditValue();
  info.sceneGoodsId = scene_.EditGoodsId();
  for (const auto& object : scene_.EditObjects()) {
    EditPieceInfo piece{object->Value(), object->GoodsId(), object->Index(), object->Property()};
    if (GbkEqualsIgnoringCase(object->Property(), Texts::kTeleporter)) {
      if (!info.teleporter) info.teleporter = piece;
    } else {
      info.pieces.push_back(piece);
    }
  }
  return info;
}

uint32_t CRVHomeEditor::Insert(uint32_t objectId) {
  if (!scene_.EditMode()) return 0;
  const ObjectRecord* record = home_.FindObject(objectId);
  // Only what the bag holds, and no more pieces than it holds of it.
  if (record == nullptr || scene_.CountEditObjects(objectId, record->goodsId) >= record->count) return 0;
  // The new piece appears where the camera looks and follows the mouse.
  const Vector3 focus = scene_.Camera().focus;
  CRVHomeObject* made =
      scene_.InsertEditObject(record->goodsId, objectId, {focus.x, kHomePieceHeight, focus.z}, {}, true);
  // On success this is the object id given, since the piece's value is the bag object id.
  return made != nullptr ? made->Value() : 0;
}

bool CRVHomeEditor::Delete(uint32_t value, uint32_t goodsId, uint32_t index) {
  return scene_.EditMode() && scene_.DeleteEditObject(value, goodsId, index) != 0;
}

bool CRVHomeEditor::Select(uint32_t value, uint32_t goodsId, uint32_t index, bool move) {
  return scene_.EditMode() && scene_.SelectEditObject(value, goodsId, index, move) != 0;
}

// Clears the pick and the drag but stays in edit mode.
bool CRVHomeEditor::ClearSelection() {
  if (!scene_.EditMode()) return false;
  scene_.SetPick({});
  scene_.ClearDrag();
  return true;
}

void CRVHomeEditor::SetAlbumPhoto(const std::string& texturePath, int32_t layoutId, int32_t prefix) {
  // Applies in and out of edit mode alike; the photo also reaches the home's committed album
  // pieces.
  scene_.SetAlbumPhoto(texturePath.c_str(), layoutId, prefix);
}

}  // namespace VL3D::Game
