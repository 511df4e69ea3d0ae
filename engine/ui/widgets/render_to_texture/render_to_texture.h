// CVLRenderToTexture: a window that shows one model through a camera of its
// own (an avatar preview, an item on a shelf). While it renders, the script
// host's render loop calls RenderModel every frame: the model is animated
// and drawn into a surface of the control's size, which Draw then puts on
// screen. The surface is let go of before a device reset and made again
// after it (the host calls Release/CreateRenderTargets).
#pragma once
#include <memory>

#include "engine/camera/camera.h"
#include "engine/model/instance/model.h"
#include "engine/ui/offscreen/offscreen_target.h"
#include "engine/ui/widgets/render_to_texture/control_camera.h"
#include "engine/ui/widgets/render_to_texture/offscreen_image.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

// Far clip distance of the preview camera.
inline constexpr float kRenderToTextureFar = 10000.0f;

class CVLRenderToTexture : public CVLWnd {
 public:
  explicit CVLRenderToTexture(CVLUiHost* host = CVLUiHost::Default());
  ~CVLRenderToTexture() override;

  // ---- model ----
  // Replaces the model. With a file the new model loads through the
  // resources' model manager (async when loadAll is set, which also loads
  // all its layouts) and stands at the origin; null leaves no model.
  void SetModel(const char* file, bool loadAll);
  CVLModel* Model() const { return model_.get(); }
  // 0 without a model or while it is not built.
  int32_t GetActionCount();
  // Plays the action of that index once the model is built; nothing before.
  void PlayAction(int32_t index);
  void PlayActionByName(const char* name);
  bool PlayRandomPrefixAction(const char* prefix, int32_t number, float crossFade);

  // ---- rendering ----
  // Rendering on, surface made, the control in the host's render list; once.
  void StartRenderModel();
  // Rendering off, picture gone, surface let go of, out of the list.
  void StopRenderModel();
  bool IsRendering() const { return rendering_; }
  bool HasPicture() const { return hasPicture_; }
  // Makes the surface at the control's size with the resources' device; the
  // device's code, or kInvalidCall for an empty size or no device.
  HRESULT CreateRenderTargets();
  HRESULT CreateRenderTargets(platform::gfx::IDevice& device);
  void ReleaseRenderTargets() { surface_.Release(); }
  const ::UI::CVLOffscreenTarget& Surface() const { return surface_; }
  // The per-frame pass of the render loop.
  void RenderModel(platform::gfx::IDevice& device, float dt);

  // ---- camera ----
  CVLCamera& Camera() { return camera_; }
  ControlCameraParams GetCameraParams() const { return GetControlCamera(camera_); }
  bool SetCameraParams(const ControlCameraParams& params) { return SetControlCamera(camera_, params); }
  // Radians per second added to the orbit yaw and pitch each frame.
  void SetCameraTurnSpeeds(float yaw, float pitch);
  float YawSpeed() const { return yawSpeed_; }
  float PitchSpeed() const { return pitchSpeed_; }
  void ResetCamera() { camera_.Reset(); }

  // ---- window ----
  void PrepareResources(IUiResources* resources) override;
  void Draw(IUiPainter& painter, float dt) override;

 private:
  std::unique_ptr<CVLModel> model_;
  CVLCamera camera_;
  ::UI::CVLOffscreenTarget surface_;
  OffscreenImage image_{surface_};
  bool rendering_ = false;
  bool hasPicture_ = false;
  float yawSpeed_ = 0.0f;
  float pitchSpeed_ = 0.0f;
};

}  // namespace VL3D::UI
