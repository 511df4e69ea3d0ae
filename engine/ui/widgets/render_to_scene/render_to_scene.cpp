/*
 * Builds the render-to-scene control with a grey default material and a camera, turns its
 * offscreen rendering on and off, sets up its camera, and draws it. StartRender makes the surface
 * and lists the control for offscreen rendering, and StopRender releases the surface, drops the
 * picture and unlists it. Draw puts the picture made by the last pass over the frame and then
 * draws the children on the shown page over it. The camera setters refuse any value that is not
 * finite.
 */
#include "engine/ui/widgets/render_to_scene/render_to_scene.h"

#include <cmath>

#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/widgets/render_to_texture/control_surface.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D::UI {

namespace gfx = platform::gfx;

// The default material is 0.7 grey for diffuse and specular and 0.2 for ambient, with no emission
// and a power of 30.
CVLRenderToScene::CVLRenderToScene(CVLUiHost* host) : CVLFrame(host) {
  SetClassTag(kTagRenderToScene);
  material_.diffuse = {0.7f, 0.7f, 0.7f, 1.0f};
  material_.ambient = {0.2f, 0.2f, 0.2f, 1.0f};
  material_.specular = {0.7f, 0.7f, 0.7f, 1.0f};
  material_.emissive = {0.0f, 0.0f, 0.0f, 0.0f};
  material_.power = 30.0f;
  // Set up now rather than when resources are prepared, so what a script
  // sets before the first frame is kept; the aspect follows the size later.
  SetUpControlCamera(camera_, 1.0f, kRenderToSceneFar);
}

CVLRenderToScene::~CVLRenderToScene() {
  // The models and lights go before StopRender releases the surface and takes the control off the
  // offscreen list.
  ClearModels();
  ClearLights();
  StopRender();
}

// ---- rendering ----

void CVLRenderToScene::StartRender() {
  if (rendering_) return;
  rendering_ = true;
  // The surface is made before the control is listed for offscreen rendering.
  CreateRenderTargets();
  ListForOffscreenRendering(*this, true);
}

void CVLRenderToScene::StopRender() {
  if (!rendering_) return;
  rendering_ = false;
  // The picture is dropped along with the surface, so Draw stops putting it up.
  hasPicture_ = false;
  surface_.Release();
  ListForOffscreenRendering(*this, false);
}

HRESULT CVLRenderToScene::CreateRenderTargets() {
  return MakeControlSurface(Resources(), *this, surface_, camera_, hasPicture_);
}

HRESULT CVLRenderToScene::CreateRenderTargets(gfx::IDevice& device) {
  return MakeControlSurface(device, *this, surface_, camera_, hasPicture_);
}

// ---- camera ----

bool CVLRenderToScene::SetCameraParams(const ControlCameraParams& params) {
  if (!SetControlCamera(camera_, params)) return false;
  // The far distance changes only when SetControlCamera accepts the parameters.
  farDistance_ = params.farDistance;
  return true;
}

void CVLRenderToScene::SetCameraTurnSpeeds(float yaw, float pitch) {
  // If either speed is not finite, both speeds are kept as they were.
  if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
  yawSpeed_ = yaw;
  pitchSpeed_ = pitch;
}

bool CVLRenderToScene::RotateCamera(float yaw, float pitch) {
  if (!std::isfinite(yaw) || !std::isfinite(pitch)) return false;
  camera_.AddOrbitAngles(yaw, pitch);
  // An update with a time of 0 applies the new angles without moving the camera on in time.
  camera_.Update(0.0f);
  return true;
}

// ---- window ----

void CVLRenderToScene::PrepareResources(IUiResources* resources) {
  if (ResourcesPrepared()) return;
  CVLFrame::PrepareResources(resources);
  camera_.aspect = ControlAspect(Width(), Height());
}

void CVLRenderToScene::Draw(IUiPainter& painter, float dt) {
  if (!IsVisible()) return;
  CVLUiHost::DispatchScope scope(Host());
  // The reference lets the code tell, after the base draw, whether the control was freed during
  // it.
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  CVLWnd::Draw(painter, dt);
  if (Host() != nullptr && !Host()->IsLive(self)) return;
  // A control that has faded out draws neither its picture nor its children.
  if (EffectiveAlpha() <= kAlphaEpsilon) return;
  if (hasPicture_ && surface_.HasTarget()) {
    DrawControlPicture(painter, *this, image_, surface_);
  }
  // The children over the picture; dying children leave the list at once
  // and stay in memory until the scope ends.
  for (int32_t i = 0; i < ChildCount(); ++i) {
    CVLWnd* child = GetChildByIndex(i);
    if (!ShowsPage(child->Page())) continue;
    child->Draw(painter, dt);
    // A child that left its place during its own Draw gets no text drawn.
    if (GetChildByIndex(i) == child) child->DrawText(painter, dt);
  }
}

}  // namespace VL3D::UI
