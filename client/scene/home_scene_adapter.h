// The home controller's view of the scene and of its avatars, over the
// client's scene manager and CRVPlayer.
#pragma once
#include <functional>
#include <memory>

#include "client/home/home_avatar.h"
#include "client/home/home_scene.h"
#include "client/scene/player.h"
#include "client/scene/player_label_view.h"
#include "client/scene/rv_scene.h"

namespace VL3D::Game {

class CRVHomeAvatar : public IHomeAvatar {
 public:
  CRVHomeAvatar(CRVScriptBridge& bridge, CVLResManager* manager);
  CRVPlayer& Player() { return *player_; }
  const CRVPlayer& Player() const { return *player_; }

  void SetUp(const AvatarSetUp& record) override;
  HRESULT Load() override { return player_->LoadModel(); }
  void MarkServerDriven() override { serverDriven_ = true; }
  void ResetPose() override { player_->LeaveSeat(); }
  void ApplyRemoteState(const Float3& position, const Float3& facing, uint32_t movementCode,
                        uint32_t turnCode) override;
  void StepMovement(float seconds) override { player_->UpdateMovement(seconds); }
  void SetDecoration(const uint32_t* values, uint32_t count) override {
    player_->SetDecorationList(values, count);
  }
  void PlayAction(const char* name) override { player_->PlayAction(name); }
  void Sit(uint32_t objectValue, uint32_t seatValue) override { player_->Sit(objectValue, seatValue); }
  void Lie(uint32_t objectValue, uint32_t seatValue) override { player_->Lie(objectValue, seatValue); }
  bool HoldsSeat(uint32_t objectValue, uint32_t seatValue) const override {
    return player_->Seated() && player_->SeatObject() == objectValue && player_->SeatWord() == seatValue;
  }
  void ResetToPoint(const Float3& position, const Float3& facing) override;
  AvatarMotion Motion() const override;
  void SetPositionAndFacing(const Float3& position, const Float3& facing) override;
  void RunTo(const Float3& point) override { player_->RunTo({point.x, point.y, point.z}); }
  void WalkForward() override { player_->WalkForward(); }
  void RunForward() override { player_->RunForward(); }
  void WalkBackward() override { player_->WalkBackward(); }
  void Jump() override { player_->Jump(); }
  void StopMoving() override { player_->StopMove(); }
  void StartTurnLeft() override { player_->StartTurn(1); }
  void StopTurnLeft() override { player_->StopTurn(1); }
  void StartTurnRight() override { player_->StartTurn(0); }
  void StopTurnRight() override { player_->StopTurn(0); }
  // Taken up when the avatar's running action (a jump) ends.
  void SetPendingMovement(uint32_t state) override {
    player_->SetPendingMovement(static_cast<int32_t>(state));
  }
  void ShowLabel(const char* text, float seconds) override;
  // The first text names the avatar; the second is its label's line.
  void SetDisplayInfo(const char* first, const char* second) override;
  bool HasVisibleLabel() const override { return player_->Label().Visible(); }
  bool LabelShowsLine() const override { return player_->Label().ShowsLine(); }
  float LabelDepth() const override { return player_->Label().depth; }
  // renderContext: the game's LabelDrawContext.
  void DrawLabel(void* renderContext, uint32_t) override;
  const PlayerLabelView& LabelView() const { return labelView_; }

  bool ServerDriven() const { return serverDriven_; }

 private:
  // The player is counted once, so it animates, and freed with this object.
  struct Release {
    void operator()(CRVPlayer* player) const { delete player; }
  };
  std::unique_ptr<CRVPlayer, Release> player_;
  PlayerLabelView labelView_;
  bool serverDriven_ = false;
};

class CRVHomeSceneAdapter : public IHomeScene {
 public:
  // clock gives the seconds since the frame loop started.
  CRVHomeSceneAdapter(CRVSceneManager& scene, CRVScriptBridge& bridge, CVLResManager* manager,
                      std::function<float()> clock)
      : scene_(scene), bridge_(bridge), manager_(manager), clock_(std::move(clock)) {}

  std::unique_ptr<IHomeAvatar> CreateAvatar() override;
  void ClearHome() override;
  void SetSceneReady(bool ready) override { scene_.SetSceneReady(ready); }
  void SetReloadFlag(bool reload) override { scene_.SetReloadFlag(reload); }
  void BuildHome(const uint8_t* decoration, uint32_t size) override { scene_.BuildHome(decoration, size); }
  void AddAvatar(IHomeAvatar& avatar) override;
  void RemoveAvatar(IHomeAvatar& avatar) override;
  void ClearAvatars() override { scene_.RemoveAllAvatars(); }
  bool ContainsAvatar(const IHomeAvatar& avatar) const override;
  void FollowWithCamera(IHomeAvatar& avatar) override;
  void AlignCameraWithAvatar() override;
  void ShowClickEffect(const Float3& point) override { scene_.ShowClickEffect({point.x, point.y, point.z}); }
  void StopCameraFollowFacing() override {
    if (camera_) camera_->followFacing = 0;
  }
  // The camera that follows the avatar; null leaves the camera alone.
  void SetCamera(CVLCamera* camera) { camera_ = camera; }
  // The home's teleporter, facing the home's middle, when it has one; else
  // the home's middle, facing +z.
  void ComputeStartPoint(Float3& position, Float3& facing) override;
  bool PortalPoint(uint32_t goodsId, Float3& position, Float3& facing) override;
  float GameClock() const override { return clock_ ? clock_() : 0.0f; }
  // Leaving this way drops the edit.
  void SetEditMode(bool on) override { scene_.SwitchEditMode(on); }
  // Leaving with the edit kept: the home is made of the edited pieces.
  void LeaveEditMode() override;
  bool ExplainString(const std::string& text, std::string& explained) override;

 private:
  CRVSceneManager& scene_;
  CRVScriptBridge& bridge_;
  CVLResManager* manager_;
  std::function<float()> clock_;
  CVLCamera* camera_ = nullptr;
};

}  // namespace VL3D::Game
