// The client's scene: the engine scene with what a community home needs.
// A scene environment (the world around a home) loaded from the script its
// goods item names, the home model and the home's objects built from goods,
// the avatars of the users in the home with their physics characters, the
// loading percentage raised to the scripts, and the home's drawing pass.
// Game thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/bridge/home_object.h"
#include "client/bridge/scene_script.h"
#include "client/bridge/script_bridge.h"
#include "client/home/home_decoration.h"
#include "client/scene/player.h"
#include "client/scene/scene_clicks.h"
#include "client/scene/scene_hit_records.h"
#include "engine/gfx/graphic.h"
#include "engine/input/input_receiver.h"
#include "engine/scene/scene_manager.h"
#include "platform/gfx/device.h"

namespace VL3D {
class IScriptEvents;
}

namespace VL3D::Game {

inline constexpr uint32_t kFallbackSceneGoodsId = 160000;
inline constexpr uint32_t kFallbackHomeGoodsId = 170058;
// The portal put in when the scripts name no default portal goods.
inline constexpr uint32_t kFallbackPortalGoodsId = 170058;
inline constexpr size_t kScenePathMax = 259;
// Collision layers of the scene's named objects and of the home's pieces.
inline constexpr int32_t kNamedObjectFilter = 3;
inline constexpr int32_t kHomeObjectFilter = 4;

// Settings of an avatar's character in a home.
CharacterSettings AvatarCharacterSettings();

class CRVSceneManager : public CVLSceneManager {
 public:
  // events may be null (nothing raised).
  CRVSceneManager(CRVScriptBridge& bridge, CRVSceneScript& script, CVLResManager* manager,
                  IScriptEvents* events);
  ~CRVSceneManager() override;

  CVLResManager* ResourceManager() const { return manager_; }
  CRVSceneScript& Script() { return script_; }

  // The engine's view set-up; avatars' labels are placed on this view.
  int32_t InitView(int32_t width, int32_t height) override;

  // ---- Loading ----
  // kind 0 the scene environment, 1 the edit-mode environment; refused (0)
  // when the kind is not the edit mode's.
  int32_t EnterScene(uint32_t goodsId, uint32_t value, uint32_t kind, int32_t defaultKind);
  int32_t StartLoading(const char* path, uint32_t kind, int32_t force);
  void BuildHome(const uint8_t* decoration, uint32_t size);
  // The percentage of pieces loaded, raised when it changes; at 100 the
  // pieces get their collision and loading ends.
  void UpdateLoading();
  // 100 when there is nothing to load.
  uint32_t LoadingPercentage();

  // ---- Home objects ----
  CRVHomeObject* CreateHomeObject(uint32_t goodsId, uint32_t value, uint32_t index, const Vector3& position,
                                  const Orientation& orientation);
  void ClearHomeObjects();
  const std::vector<std::unique_ptr<CRVHomeObject>>& HomeObjects() const { return homeObjects_; }
  CRVHomeObject* FindHomeObjectByValue(uint32_t value) const;
  // The built piece an avatar sits on: that value and the index in the
  // seat word's low 16 bits.
  CRVHomeObject* FindSeat(uint32_t value, uint32_t seatWord) const;
  // Whether a body standing with its feet at the point is on the floor and
  // clear of every home piece.
  bool HasStandingRoom(const Vector3& feet) const;

  // ---- Sky box (set by scene scripts; updated and counted while loading,
  // not drawn) ----
  // The previous sky box is destroyed.
  void SetSkyBox(std::unique_ptr<CVLModel> model) { skyBox_ = std::move(model); }
  CVLModel* SkyBox() const { return skyBox_.get(); }
  void DestroySkyBox() { skyBox_.reset(); }

  // ---- Avatars (not owned) ----
  // A copy (another user's avatar, placed where the server says) walks on
  // the home but passes through every avatar; the local one is pushed by
  // nothing it does not meet itself.
  int32_t AddAvatar(CRVPlayer& avatar, bool copy = false);
  void RemoveAvatar(uint32_t userId);
  void RemoveAllAvatars();
  void FollowAvatar(uint32_t userId);
  bool ContainsAvatar(uint32_t userId) const { return avatars_.count(userId) != 0; }
  const std::map<uint32_t, CRVPlayer*>& Avatars() const { return avatars_; }

  // ---- Per frame (scene_update.cpp) ----
  // Once the scene is ready the units' movement, the physics step and the
  // units' syncs (an avatar fallen out of the world goes back to the start
  // point) and updates; then the pieces, the named objects and the
  // sky box, the click effects, the camera, the loading progress and the
  // attachment point under the mouse.
  void Step(float dt);
  enum class FrameStage {
    kUnitMovement,
    kPhysics,
    kUnitSync,
    kUnitUpdate,
    kModels,
    kEffects,
    kCamera,
    kLoading,
    kHover
  };
  // Sees each stage of Step begin (tests follow the order through it).
  std::function<void(FrameStage)> onFrameStage;
  // The home's drawing pass (after the camera's view and projection are set).
  int32_t DrawScene(platform::gfx::IDevice& device, float dt);

  // ---- State ----
  bool Loading() const { return loading_ != 0; }
  bool SceneReady() const { return sceneReady_ != 0; }
  void SetSceneReady(bool ready) { sceneReady_ = ready ? 1 : 0; }
  void SetReloadFlag(bool reload) { reload_ = reload ? 1 : 0; }
  bool EditMode() const { return editMode_ != 0; }
  void SetEditMode(bool on) { editMode_ = on ? 1 : 0; }
  bool RenderHome() const { return renderHome_ != 0; }
  void SetRenderHome(bool on) { renderHome_ = on ? 1 : 0; }
  bool Redraw() const { return redraw_ != 0; }
  const std::string& SceneScriptPath() const { return sceneScript_; }
  uint32_t SceneGoodsId() const { return sceneGoodsId_; }
  uint32_t SceneValue() const { return sceneValue_; }
  void SetLighting(bool on) { lighting_ = on ? 1 : 0; }
  bool Lighting() const { return lighting_ != 0; }
  void EnableSpecular(bool on) { specular_ = on ? 1 : 0; }
  bool SpecularEnabled() const { return specular_ != 0; }

  // Drawing state, also set by picking and edit mode.
  using Pick = HitRecord;
  // A new pick takes the click marker off the old pick's part first.
  void SetPick(const Pick& pick) {
    ClearPickPart();
    pick_ = pick;
  }
  void ClearPick() { SetPick({}); }
  const Pick& CurrentPick() const { return pick_; }
  // The back buffer's size as the scene last took it.
  const platform::gfx::Viewport& Viewport() const { return viewport_; }
  const std::vector<std::unique_ptr<CRVHomeObject>>& EditObjects() const { return editObjects_; }
  const std::vector<std::unique_ptr<CVLModel>>& ClickEffects() const { return clickEffects_; }

  // ---- Picking and the mouse (scene_pick.cpp, scene_mouse.cpp) ----
  // Collects the avatars and pieces (edit objects in edit mode) whose box
  // the ray under (x, y) meets; the pick buffer chooses among them at the
  // next draw. A point left of or above the view clears the pick.
  void PickAt(float x, float y);
  // The scene's share of the mouse: kinds of MouseEventKind, x and y in
  // back-buffer pixels.
  void UpdateMouse(const ButtonStates& buttons, int32_t kind, int32_t value, int32_t x, int32_t y);
  // Where clicks go (the home controller); null drops them.
  void SetClickTarget(ISceneClicks* target) { clicks_ = target; }
  HitRecordArray& HitRecords() { return hits_; }
  // The pick buffer's surfaces, made for the device's back buffer and let go
  // before the device resets.
  void ResetPickSurfaces(platform::gfx::IDevice& device);
  void ReleasePickSurfaces() { pickTarget_.reset(); }
  bool HasPickSurfaces() const { return pickTarget_ != nullptr; }
  platform::gfx::IRenderTarget* PickTarget() const { return pickTarget_.get(); }
  // The colour under the mouse in the pick buffer; 0 without surfaces.
  uint32_t ReadPickBuffer(platform::gfx::IDevice& device);
  // The click effect at a floor point (it goes when its action ends).
  void ShowClickEffect(const Vector3& point);
  const Vector3& LastRayOrigin() const { return rayOrigin_; }
  const Vector3& LastRayDirection() const { return rayDirection_; }
  // How the pick buffer pass runs (by default PickBufferPass); tests watch it.
  std::function<void(platform::gfx::IDevice&)> pickPass;

  // Sampler filters of the pass: objects take the second preset's
  // minification and magnification, the environment the first's; both the
  // first's mip filter.
  FilterPreset filtersA;
  FilterPreset filtersB;
  // How the pass draws one model (by default CVLModel::Render); tests watch
  // the order through it.
  std::function<void(platform::gfx::IDevice&, CVLModel&, float, int32_t)> renderModel;
  // How it draws one model's particles (ribbons true: its ribbons); by
  // default CVLModel::RenderParticles and RenderRibbons.
  std::function<void(platform::gfx::IDevice&, CVLModel&, float, bool ribbons)> renderEffects;

  // The lists the last drawing pass filled.
  const PtrArray& VisibleObjects() const { return drawLists_[0]; }
  const PtrArray& VisibleAvatars() const { return drawLists_[3]; }
  const PtrArray& VisibleNamedObjects() const { return lists_[0]; }

  // ---- Edit mode (scene_edit.cpp) ----
  // Switching to the mode the scene is in does nothing (0). Entering copies
  // every home object into the edit list; leaving drops the edit list and
  // reloads the scene environment when editing changed it.
  int32_t SwitchEditMode(bool on);
  // Keeps an edit: the home objects are made anew from the edit objects, with
  // their collision. Call in edit mode, before leaving it.
  void KeepEdits();
  CRVHomeObject* InsertEditObject(uint32_t goodsId, uint32_t value, const Vector3& position,
                                  const Orientation& orientation, bool select);
  int32_t DeleteEditObject(uint32_t value, uint32_t goodsId, uint32_t index);
  // Every edit object with the three values becomes the pick; with move the
  // cursor goes to it and a move drag starts.
  int32_t SelectEditObject(uint32_t value, uint32_t goodsId, uint32_t index, bool move);
  uint32_t CountEditObjects(uint32_t value, uint32_t goodsId) const;
  CRVHomeObject* EditTeleporter() const;
  // Whether the goods is a teleporter, known by its "data1" name; none when
  // the goods has no name.
  std::optional<bool> IsTeleporterGoods(uint32_t goodsId);
  // The decoration list of the edit for the home server; empty when the edit
  // cannot be saved.
  std::vector<uint8_t> BuildDecorationList() const;
  // The point where avatars are placed: the teleporter's position, facing
  // the home's middle. False (outputs kept) without a teleporter.
  bool StartPoint(Vector3& position, Vector3& facing) const;
  // As the start point, at a teleporter of that goods when the home has
  // one, else at its first teleporter. False (outputs kept) without one.
  bool PortalPoint(uint32_t goodsId, Vector3& position, Vector3& facing) const;
  // The photo of every album piece, the edited ones included (and those an
  // edit makes later in this home).
  int32_t SetAlbumPhoto(const char* texturePath, int32_t layoutId, int32_t prefix);
  uint32_t EditValue() const { return editValue_; }
  uint32_t EditGoodsId() const { return editGoodsId_; }
  // Mouse events while editing; true when the event was taken (a drag
  // started, moved, turned or ended); false leaves it to picking.
  bool EditMouse(const ButtonStates& buttons, int32_t kind, int32_t value, int32_t x, int32_t y);
  bool Dragging() const { return dragActive_ != 0; }
  bool RotateDragging() const { return rotateDrag_ != 0; }
  Vector3 DragOffset() const { return dragOffset_; }
  void ClearDrag() { EndDrag(); }
  // Moves the mouse cursor to a point of the main window's client area.
  std::function<void(int32_t x, int32_t y)> setCursor;
  // Gives the mouse to the camera (true) or takes it away while an object is
  // dragged; the camera's drag state is cleared either way.
  std::function<void(bool)> cameraMouse;
  // How many times the window has come back to the front; none: it never
  // goes away. A pick made before the latest return is not taken for a press.
  std::function<uint32_t()> windowActivations;

 private:
  void StartDrag(bool rotate);
  void EndDrag();
  std::unique_ptr<CRVHomeObject> MakeEditObject(uint32_t goodsId, uint32_t value, uint32_t index,
                                                const Vector3& position, const Orientation& orientation);
  void DestroyEditObjects();

  void Raise(const char* name, int32_t value);
  void BeginLoad();
  // The scripts' home goods for a decoration that names none (the floor).
  uint32_t DefaultHomeGoodsId();
  void DropPick(const CVLModel* model);
  // Picking steps (scene_pick.cpp, scene_mouse.cpp).
  void PickBufferPass(platform::gfx::IDevice& device);
  void SetCurrentPick(const Pick& pick);
  void PickNothing();
  void ClearPickPart();
  void NotifyPickChange(const Pick& previous);
  void ClickAt(int32_t x, int32_t y, const Vector3& origin, const Vector3& direction);
  void LeftClick(int32_t x, int32_t y);
  bool PickIsCurrentFor(int32_t x, int32_t y, const Vector3& origin, const Vector3& direction) const;
  uint32_t WindowActivations() const { return windowActivations ? windowActivations() : 0; }
  void RunWaitingClick();
  void UpdateAttachmentHover();
  bool SeatTaken(const CVLModel& piece, const std::string& seatPoint) const;
  void UpdateEffects(float dt);
  void CatchFallenAvatars();
  void ReleaseAvatarPhysics(CRVPlayer& avatar);
  // Drawing steps (scene_draw.cpp).
  void SetLights(platform::gfx::IDevice& device, int32_t& lightingOn);
  void CollectDrawLists(int32_t& drawPicked);
  void DrawGeometry(platform::gfx::IDevice& device, float dt, int32_t lightingOn, int32_t drawPicked);
  void DrawEffects(platform::gfx::IDevice& device, float dt);
  void DrawOpaqueNearestFirst(platform::gfx::IDevice& device, float dt, int32_t lightingOn);
  void Draw(platform::gfx::IDevice& device, CVLModel& model, float dt, int32_t pass);
  void DrawEffectsOf(platform::gfx::IDevice& device, CVLModel& model, float dt, bool ribbons);
  void DrawForward(platform::gfx::IDevice& device, const PtrArray& list, float dt, int32_t pass);
  void DrawBackward(platform::gfx::IDevice& device, const PtrArray& list, float dt, int32_t pass);

  CRVScriptBridge& bridge_;
  CRVSceneScript& script_;
  CVLResManager* manager_;
  IScriptEvents* events_;
  std::map<uint32_t, CRVPlayer*> avatars_;
  std::vector<std::unique_ptr<CRVHomeObject>> homeObjects_;
  std::unique_ptr<CVLModel> skyBox_;
  std::vector<std::unique_ptr<CRVHomeObject>> editObjects_;
  std::vector<std::unique_ptr<CVLModel>> clickEffects_;
  // Visible objects, object particles, object ribbons, visible avatars,
  // avatar particles, avatar ribbons.
  PtrArray drawLists_[6];
  // The visible avatars and objects together, nearest first: the opaque
  // pass draws them in this order so that what lies behind fails the depth
  // test before it is shaded. Filled every frame.
  PtrArray opaqueOrder_;
  uint32_t cameraFollow_ = 0;
  uint32_t redraw_ = 0;
  uint32_t reload_ = 0;
  uint32_t loading_ = 0;
  uint32_t lastPercentage_ = 0;
  std::string sceneScript_;
  std::string editSceneScript_;
  uint32_t sceneValue_ = 0, sceneGoodsId_ = 0;
  uint32_t editValue_ = 0, editGoodsId_ = 0;
  uint32_t editMode_ = 0;
  uint32_t dragActive_ = 0;
  uint32_t rotateDrag_ = 0;
  Vector3 dragOffset_;
  uint32_t sceneReady_ = 0;
  uint32_t renderHome_ = 0;
  uint32_t lighting_ = 0;
  uint32_t specular_ = 0;
  Pick pick_;
  bool pickMarked_ = false;  // the click marker hangs on the pick's part
  platform::gfx::Viewport viewport_{};
  // Picking: the candidates of the last pick, the ray it cast, the mouse
  // as a fraction of the view, the pick buffer and where clicks go.
  HitRecordArray hits_;
  Vector3 rayOrigin_;
  Vector3 rayDirection_{0.0f, 0.0f, 1.0f};
  float mouseU_ = 0.0f, mouseV_ = 0.0f;
  int32_t mouseX_ = 0, mouseY_ = 0;
  std::unique_ptr<platform::gfx::IRenderTarget> pickTarget_;
  ISceneClicks* clicks_ = nullptr;
  // Where the last pick looked from: the point, the window's activation
  // and the ray under the point then.
  struct PickOrigin {
    bool valid = false;
    int32_t x = 0, y = 0;
    uint32_t activation = 0;
    Vector3 origin, direction;
  };
  PickOrigin pickedFrom_;
  // What a press waiting for its pick does then: a click outside edit mode,
  // a move or turn drag in it.
  enum class PressAction { kClick, kMoveDrag, kTurnDrag };
  // A press that came while the pick under the mouse was still to be drawn:
  // it runs once a pick pass has decided it (and the hover its part), with
  // the ray under the mouse at the press.
  struct WaitingClick {
    bool waiting = false;
    int32_t x = 0, y = 0;
    uint32_t passes = 0;  // pick passes drawn when it came
    uint32_t steps = 0;   // frames it has waited
    Vector3 origin, direction;
    PressAction action = PressAction::kClick;
    // A drag's pointer since the press: where it is, and the horizontal
    // movement summed.
    int32_t lastX = 0, lastY = 0;
    int32_t turn = 0;
  };
  WaitingClick waitingClick_;
  // Edit-mode drag steps (scene_drag.cpp).
  bool RayAt(int32_t x, int32_t y, Vector3& origin, Vector3& direction);
  bool PressOnPiece(bool rotate, int32_t x, int32_t y);
  void StartDragFrom(bool rotate, const Vector3* origin, const Vector3* direction);
  void FollowWhileWaiting(const ButtonStates& buttons, int32_t kind, int32_t value, int32_t x, int32_t y);
  void StartWaitingDrag(const WaitingClick& press);
  void DragBy(int32_t turn, int32_t x, int32_t y);
  uint32_t pickPasses_ = 0;
  // The photo last given to the home's albums, for the albums of an edit;
  // a home built anew forgets it.
  struct AlbumPhoto {
    std::string path;
    int32_t layoutId = 0;
    int32_t prefix = 0;
  };
  std::optional<AlbumPhoto> albumPhoto_;
};

}  // namespace VL3D::Game
