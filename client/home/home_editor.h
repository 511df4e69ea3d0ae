// What the game script interface asks of the home scene for decorating:
// the avatar's decoration rules, edit mode of one's own home with its
// objects, saving the edit and album photos. The client implements it over
// its scene and the scene scripts; the logic object hands it to the scripts.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VL3D::Game {

class CRVScriptBridge;

// One piece of the home being edited, as scripts see it.
struct EditPieceInfo {
  uint32_t value = 0;
  uint32_t goodsId = 0;
  uint32_t index = 0;
  std::string property;
};

struct EditInfo {
  uint32_t sceneValue = 0, sceneGoodsId = 0;
  std::vector<EditPieceInfo> pieces;  // every piece but the teleporter
  std::optional<EditPieceInfo> teleporter;
};

class IHomeEditor {
 public:
  virtual ~IHomeEditor() = default;

  // The scene scripts' rules (null while the scene state is closed).
  virtual CRVScriptBridge* Bridge() = 0;
  // The local avatar's role and its twelve decoration values.
  virtual uint32_t UserRoleId() const = 0;
  virtual std::array<uint32_t, 12> UserDecoration() const = 0;

  // Edit mode, only in the user's own home; false when nothing changed.
  virtual bool SetEditMode(bool on) = 0;
  virtual bool EditMode() const = 0;
  // Sends the edit to the home server; false when there is nothing to send.
  virtual bool SaveHomeDeco() = 0;
  // The home's teleporter from a bag object that is one, else the default
  // portal; the scene around the home from a bag object, else the default
  // scene.
  virtual bool SetHome(uint32_t objectId) = 0;
  virtual bool SetScene(uint32_t objectId) = 0;
  // Nothing outside edit mode.
  virtual std::optional<EditInfo> Info() const = 0;
  // A bag object into the home, selected and following the mouse; the new
  // piece's value, 0 when none was made.
  virtual uint32_t Insert(uint32_t objectId) = 0;
  virtual bool Delete(uint32_t value, uint32_t goodsId, uint32_t index) = 0;
  virtual bool Select(uint32_t value, uint32_t goodsId, uint32_t index, bool move) = 0;
  // Nothing selected, no drag; false outside edit mode.
  virtual bool ClearSelection() = 0;
  // The photo of every album in the home.
  virtual void SetAlbumPhoto(const std::string& texturePath, int32_t layoutId, int32_t prefix) = 0;
};

}  // namespace VL3D::Game
