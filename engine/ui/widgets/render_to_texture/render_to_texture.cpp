/*
 * A window control that shows one model rendered into its own offscreen surface. SetModel loads
 * the model, the action methods play its sequences, and StartRenderModel makes the surface and
 * lists the control with the host. RenderModel advances the orbiting camera and the model, draws
 * the model into the surface, and sets hasPicture_ only when that pass completes. Draw then puts
 * the picture at the window's place, tinted by its alpha. StopRenderModel, also run on
 * destruction, releases the surface and takes the control off the list.
 */
#include "engine/ui/widgets/render_to_texture/render_to_texture.h"

#include <cmath>

#include "engine/model/render_presets.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/widgets/render_to_texture/control_surface.h"
#include "engine/ui/widgets/render_to_texture/model_file.h"
#include "engine/ui/widgets/render_to_texture/offscreen_draw.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D::UI {

namespace gfx = platform::gfx;

namespace {

float FrameTime(float dt) {
  // Negative, infinite or NaN frame times become 0, so the camera and model stand still rather
  // than jump.
  return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

}  // namespace

CVLRenderToTexture::CVLRenderToTexture(CVLUiHost* host) : CVLWnd(host) {
  SetClassTag(kTagRenderToTexture);
  // Set up now rather than when resources are prepared, so what a script
  // sets before the first frame is kept; the aspect follows the size later.
  SetUpControlCamera(camera_, 1.0f, kRenderToTextureFar);
}

CVLRenderToTexture::~CVLRenderToTexture() {
  model_.reset();
  StopRenderModel();
}

// ---- model ----

void CVLRenderToTexture::SetModel(const char* file, bool loadAll) {
  // The old model and picture go first, so a null file leaves the control with no model.
  model_.reset();
  hasPicture_ = false;
  if (file == nullptr) return;
  auto model = std::make_unique<CVLModel>();
  // The model is counted once here, as CVLUIModel does in its constructor.
  model->AddRef();
  IUiResources* resources = Resources();
  model->BindResource(
      LoadControlModel(resources != nullptr ? resources->ModelManager() : nullptr, file, loadAll));
  if (loadAll) model->LoadAllLayouts();
  model->SetPosition({0.0f, 0.0f, 0.0f});
  model->UpdateTransform();
  model_ = std::move(model);
}

int32_t CVLRenderToTexture::GetActionCount() {
  // EnsureReady guards Resource(), so a model that is not ready gives 0.
  if (!model_ || !model_->EnsureReady()) return 0;
  return static_cast<int32_t>(model_->Resource()->Records().sequences.size());
}

void CVLRenderToTexture::PlayAction(int32_t index) {
  if (model_ && model_->EnsureReady()) model_->PlayActionByIndex(1, index, 1);
}

void CVLRenderToTexture::PlayActionByName(const char* name) {
  if (name != nullptr && model_ && model_->EnsureReady()) model_->PlayActionByName(name, 1, 1);
}

bool CVLRenderToTexture::PlayRandomPrefixAction(const char* prefix, int32_t number, float crossFade) {
  // Unlike the other action calls, this does not wait for EnsureReady; the model's own HRESULT
  // decides the result.
  if (!model_ || prefix == nullptr) return false;
  return Succeeded(model_->PlayRandomPrefixAction(prefix, number, crossFade));
}

// ---- rendering ----

void CVLRenderToTexture::StartRenderModel() {
  // Repeated starts do nothing, so the control is listed only once.
  if (rendering_) return;
  rendering_ = true;
  // A surface failure is not reported here; RenderModel then finds no target and draws nothing.
  CreateRenderTargets();
  ListForOffscreenRendering(*this, true);
}

void CVLRenderToTexture::StopRenderModel() {
  if (!rendering_) return;
  rendering_ = false;
  hasPicture_ = false;
  surface_.Release();
  ListForOffscreenRendering(*this, false);
}

HRESULT CVLRenderToTexture::CreateRenderTargets() {
  return MakeControlSurface(Resources(), *this, surface_, camera_, hasPicture_);
}

HRESULT CVLRenderToTexture::CreateRenderTargets(gfx::IDevice& device) {
  return MakeControlSurface(device, *this, surface_, camera_, hasPicture_);
}

void CVLRenderToTexture::RenderModel(gfx::IDevice& device, float dt) {
  // This is reset first, so any early return below leaves Draw with nothing to show.
  hasPicture_ = false;
  if (!rendering_ || !surface_.HasTarget() || !model_ || !model_->EnsureReady()) return;
  dt = FrameTime(dt);
  // The orbit speeds are per second; for example, yaw 1.0 at dt 0.016 turns the camera by 0.016
  // this frame.
  camera_.AddOrbitAngles(yawSpeed_ * dt, pitchSpeed_ * dt);
  camera_.Update(dt);
  // The model is updated with the view just built, before the surface becomes the target.
  model_->Update(dt, camera_.View(), 1, 1);

  OffscreenDraw draw(device, surface_, 0u, camera_);
  if (!draw.Ok()) return;
  // Opaque geometry (pass 0) is drawn before blended geometry (pass 1), and particles and ribbons
  // come last, each after its own state presets.
  Qmx::ApplyDefaultRenderStates(device);
  Qmx::EnableSkinnedVertexBlend(device);
  Qmx::ApplyOpaqueStates(device);
  model_->Render(device, dt, 0);
  Qmx::ApplyBlendStates(device);
  model_->Render(device, dt, 1);
  Qmx::BindSkinnedQuadBuffers(device);
  Qmx::ApplyTwoSidedBlendStates(device);
  model_->RenderParticles(device, dt);
  model_->RenderRibbons(device, dt);
  // This is true only when this pass ended the drawing; the early return above leaves it false.
  hasPicture_ = draw.Finish();
}

// ---- camera ----

void CVLRenderToTexture::SetCameraTurnSpeeds(float yaw, float pitch) {
  // Non-finite speeds are ignored, and the previous speeds are kept.
  if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
  yawSpeed_ = yaw;
  pitchSpeed_ = pitch;
}

// ---- window ----

void CVLRenderToTexture::PrepareResources(IUiResources* resources) {
  if (ResourcesPrepared()) return;
  CVLWnd::PrepareResources(resources);
  // This runs only on the first preparation; after that, MakeControlSurface gives the camera the
  // surface's aspect.
  camera_.aspect = ControlAspect(Width(), Height());
}

void CVLRenderToTexture::Draw(IUiPainter& painter, float dt) {
  if (!IsVisible()) return;
  CVLUiHost::DispatchScope scope(Host());
  CVLWnd::Draw(painter, dt);
  // The end of a fade raises "onhide", whose handler may free the window.
  if (Host() != nullptr && !Host()->IsLive(this)) return;
  // These are checked again after the base draw, which may have hidden or faded the window.
  if (!IsVisible() || EffectiveAlpha() <= kAlphaEpsilon || !hasPicture_ || !surface_.HasTarget()) return;
  DrawControlPicture(painter, *this, image_, surface_);
}

}  // namespace VL3D::UI
