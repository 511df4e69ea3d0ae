// The scene's decorating operations behind the game script interface: edit
// mode of the user's own home, objects from the bag put in, taken out and
// selected, the edit saved through the home controller, album photos and
// the avatar's decoration rules. Game thread only.
#pragma once
#include <functional>

#include "client/bridge/script_bridge.h"
#include "client/home/home_controller.h"
#include "client/home/home_editor.h"
#include "client/scene/rv_scene.h"

namespace VL3D::Game {

class CRVHomeEditor : public IHomeEditor {
 public:
  // userId gives the logged-in user (0 before login): a user's own home has
  // the user's id.
  CRVHomeEditor(CRVSceneManager& scene, CRVScriptBridge& bridge, CRVHSController& home,
                std::function<uint32_t()> userId)
      : scene_(scene), bridge_(bridge), home_(home), userId_(std::move(userId)) {}

  CRVScriptBridge* Bridge() override { return &bridge_; }
  uint32_t UserRoleId() const override;
  std::array<uint32_t, 12> UserDecoration() const override;

  bool SetEditMode(bool on) override;
  bool EditMode() const override { return scene_.EditMode(); }
  bool SaveHomeDeco() override;
  bool SetHome(uint32_t objectId) override;
  bool SetScene(uint32_t objectId) override;
  std::optional<EditInfo> Info() const override;
  uint32_t Insert(uint32_t objectId) override;
  bool Delete(uint32_t value, uint32_t goodsId, uint32_t index) override;
  bool Select(uint32_t value, uint32_t goodsId, uint32_t index, bool move) override;
  bool ClearSelection() override;
  void SetAlbumPhoto(const std::string& texturePath, int32_t layoutId, int32_t prefix) override;

 private:
  bool InOwnHome() const;
  const CRVPlayer* LocalPlayer() const;

  CRVSceneManager& scene_;
  CRVScriptBridge& bridge_;
  CRVHSController& home_;
  std::function<uint32_t()> userId_;
};

}  // namespace VL3D::Game
