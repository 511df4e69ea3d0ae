// CVLRenderToScene: a frame that shows a small 3D scene of its own: named
// models, lights, a material, a camera and a background colour. While it
// renders, the script host's render loop calls UpdateAndRenderModels every
// frame: models advance their timed moves, turns and actions, their ends
// are told to the "oncustom" handler ("stop_moving", "stop_rotating",
// "action_end"), and the scene is drawn into a surface of the control's
// size, which Draw puts under the control's children.
//
// The handlers run in the middle of the pass and may delete models, clear
// the scene, stop the rendering or free the control; the pass reads its
// lists again after each notice and stops when the control is gone.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/offscreen/offscreen_target.h"
#include "engine/ui/widgets/render_to_scene/ui_model.h"
#include "engine/ui/widgets/render_to_texture/control_camera.h"
#include "engine/ui/widgets/render_to_texture/offscreen_image.h"
#include "platform/gfx/lighting.h"

namespace VL3D::UI {

inline constexpr float kRenderToSceneFar = 3000.0f;
// Lights a scene keeps at most.
inline constexpr size_t kSceneLightMax = 65535;

struct SceneLight {
  bool enabled = true;
  platform::gfx::Light light;
};

class CVLRenderToScene : public CVLFrame {
 public:
  explicit CVLRenderToScene(CVLUiHost* host = CVLUiHost::Default());
  ~CVLRenderToScene() override;

  // ---- rendering ----
  void StartRender();
  void StopRender();
  bool IsRendering() const { return rendering_; }
  bool HasPicture() const { return hasPicture_; }
  HRESULT CreateRenderTargets();
  HRESULT CreateRenderTargets(platform::gfx::IDevice& device);
  void ReleaseRenderTargets() { surface_.Release(); }
  const ::UI::CVLOffscreenTarget& Surface() const { return surface_; }
  void UpdateAndRenderModels(platform::gfx::IDevice& device, float dt);

  // ---- models (render_to_scene_models.cpp) ----
  // False for a missing name or file, a name in use or longer than 64
  // characters, or a file that gives no model.
  bool AddModel(const char* name, const char* file, const Vector3& position, const Vector3& angles,
                bool loadAll);
  CVLUIModel* FindModel(const char* name) const;
  bool DeleteModel(const char* name);
  void ClearModels();
  size_t ModelCount() const { return models_.size(); }
  CVLUIModel* ModelAt(size_t index) const { return index < models_.size() ? models_[index].get() : nullptr; }
  // False for an unknown name or a direction of length 0 or not finite
  // (the facing is kept).
  bool SetModelDirection(const char* name, const Vector3& direction);

  // ---- camera ----
  CVLCamera& Camera() { return camera_; }
  ControlCameraParams GetCameraParams() const { return GetControlCamera(camera_); }
  bool SetCameraParams(const ControlCameraParams& params);
  float FarDistance() const { return farDistance_; }
  void SetCameraTurnSpeeds(float yaw, float pitch);
  float YawSpeed() const { return yawSpeed_; }
  float PitchSpeed() const { return pitchSpeed_; }
  // Adds to the orbit angles at once and updates the camera.
  bool RotateCamera(float yaw, float pitch);

  // ---- lights and material (render_to_scene_lights.cpp) ----
  // The index of the new light; -1 when the list is full or a value is not
  // finite.
  int32_t AddDirectionalLight(const Vector3& direction);
  int32_t AddPointLight(const Vector3& position);
  SceneLight* Light(int32_t index);
  size_t LightCount() const { return lights_.size(); }
  // Normalised; a direction of length 0 or not finite is ignored.
  void SetLightDirection(int32_t index, const Vector3& direction);
  void DeleteLight(int32_t index);
  void ClearLights() { lights_.clear(); }
  platform::gfx::Material& Material() { return material_; }

  bool lighting = false;
  bool specular = false;
  bool highTextureFilter = false;
  // RGB; the texture is cleared to it with alpha 0.
  uint32_t BackgroundColor() const { return background_; }
  void SetBackgroundColor(uint32_t rgb) { background_ = rgb & 0x00FFFFFFu; }

  // ---- window ----
  void PrepareResources(IUiResources* resources) override;
  void Draw(IUiPainter& painter, float dt) override;

 private:
  // Raises the notices of the models that finished something; false when
  // a handler freed the control.
  bool RaiseNotices(const WindowRef& self);
  void ClearFinished();
  void DrawScene(platform::gfx::IDevice& device, float dt);
  void DrawModels(platform::gfx::IDevice& device, float dt, int32_t pass, int32_t litFilter);
  void DrawLitModels(platform::gfx::IDevice& device, float dt);
  void DrawOne(platform::gfx::IDevice& device, CVLUIModel& model, float dt, int32_t pass);

  CVLCamera camera_;
  ::UI::CVLOffscreenTarget surface_;
  OffscreenImage image_{surface_};
  bool rendering_ = false;
  bool hasPicture_ = false;
  platform::gfx::Material material_;
  std::vector<std::unique_ptr<CVLUIModel>> models_;
  std::vector<SceneLight> lights_;
  // Filled and emptied within one pass: what each finished model ended.
  std::vector<uint32_t> finishedBits_;
  std::vector<CVLUIModel*> finishedModels_;
  float yawSpeed_ = 0.0f;
  float pitchSpeed_ = 0.0f;
  float farDistance_ = kRenderToSceneFar;
  uint32_t background_ = 0;
};

}  // namespace VL3D::UI
