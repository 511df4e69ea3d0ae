// The per-frame pass of a render-to-scene control: the camera and every
// model advance, their ends are told to the control's "oncustom" handler,
// and the scene is drawn into the control's surface: opaque layers (with
// the scene's lights for lit models), blended layers, then effects.
#include <cmath>

#include "engine/model/render_presets.h"
#include "engine/ui/widgets/render_to_scene/render_to_scene.h"
#include "engine/ui/widgets/render_to_texture/offscreen_draw.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

namespace VL3D::UI {

namespace gfx = platform::gfx;

namespace {

constexpr uint32_t kCullNone = 1;
constexpr uint32_t kCullCounterClockwise = 3;
constexpr uint32_t kRsSpecularEnable = 29;
constexpr uint32_t kRsAmbientMaterialSource = 147;
constexpr uint32_t kMaterialSourceMaterial = 0;
// The scratch lists shrink back to this after a frame that made them grow.
constexpr size_t kScratchCapacity = 8;

enum LitFilter { kAllModels, kUnlitModels, kLitModels };

float FrameTime(float dt) {
  return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

bool Passes(const CVLUIModel& model, LitFilter filter) {
  if (!model.visible) return false;
  return filter == kAllModels || (filter == kLitModels) == model.lit;
}

template <class T>
void EmptyScratch(std::vector<T>& list) {
  if (list.capacity() > kScratchCapacity) {
    std::vector<T>().swap(list);
    list.reserve(kScratchCapacity);
  }
  list.clear();
}

}  // namespace

void CVLRenderToScene::ClearFinished() {
  EmptyScratch(finishedBits_);
  EmptyScratch(finishedModels_);
}

void CVLRenderToScene::UpdateAndRenderModels(gfx::IDevice& device, float dt) {
  hasPicture_ = false;
  if (!rendering_ || !surface_.HasTarget()) return;
  // A handler may free the control: it stays in memory until this ends.
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  dt = FrameTime(dt);
  camera_.AddOrbitAngles(yawSpeed_ * dt, pitchSpeed_ * dt);
  camera_.Update(dt);

  ClearFinished();
  for (const auto& model : models_) {
    const uint32_t bits = model->Step(dt, camera_.View());
    if (bits == 0) continue;
    finishedBits_.push_back(bits);
    finishedModels_.push_back(model.get());
  }
  if (!RaiseNotices(self)) return;
  ClearFinished();
  // A handler may have stopped the rendering or lost the surface.
  if (!rendering_ || !surface_.HasTarget()) return;
  DrawScene(device, dt);
}

bool CVLRenderToScene::RaiseNotices(const WindowRef& self) {
  for (size_t i = 0; i < finishedModels_.size(); ++i) {
    for (uint32_t bit : {kMoveEnded, kTurnEnded, kActionEnded}) {
      // Handlers may delete the model (its entry is cleared) or clear the
      // scene (the lists are emptied): read them again each time.
      if (i >= finishedModels_.size() || finishedModels_[i] == nullptr) break;
      if ((finishedBits_[i] & bit) == 0) continue;
      CVLUIModel& model = *finishedModels_[i];
      const std::string name = model.Name();
      WindowEventArgs args;
      if (bit == kActionEnded) {
        const std::string action = model.ActionName();
        args.Text("action_end")
            .Text(name.c_str())
            .Text(model.Resource() != nullptr ? action.c_str() : nullptr);
        args.Int(model.CurrentAction().index).Number(0.0);
        Raise(kEventCustom, args);
      } else {
        args.Text(bit == kMoveEnded ? "stop_moving" : "stop_rotating").Text(name.c_str()).Text("");
        args.Int(0).Number(0.0);
        Raise(kEventCustom, args);
      }
      if (Host() != nullptr && !Host()->IsLive(self)) return false;
    }
  }
  return true;
}

void CVLRenderToScene::DrawScene(gfx::IDevice& device, float dt) {
  OffscreenDraw draw(device, surface_, background_ & 0x00FFFFFFu, camera_);
  if (!draw.Ok()) return;
  if (!models_.empty()) {
    Qmx::ApplyDefaultRenderStates(device);
    device.SetRenderState(gfx::kRsCullMode, kCullNone);
    device.SetRenderState(gfx::kRsLighting, 0);
    Qmx::EnableSkinnedVertexBlend(device);
    Qmx::ApplyOpaqueStates(device);
    const uint32_t minMag = highTextureFilter ? gfx::kFilterAnisotropic : gfx::kFilterLinear;
    device.SetSamplerState(0, gfx::kSampMagFilter, minMag);
    device.SetSamplerState(0, gfx::kSampMinFilter, minMag);
    device.SetSamplerState(0, gfx::kSampMipFilter, gfx::kFilterLinear);
    if (lighting) {
      DrawLitModels(device, dt);
    } else {
      DrawModels(device, dt, 0, kAllModels);
    }
    Qmx::ApplyBlendStates(device);
    DrawModels(device, dt, 1, kAllModels);
    Qmx::BindSkinnedQuadBuffers(device);
    Qmx::ApplyTwoSidedBlendStates(device);
    for (const auto& model : models_) {
      if (!model->visible) continue;
      model->RenderParticles(device, dt);
      model->RenderRibbons(device, dt);
    }
  }
  device.SetRenderState(gfx::kRsCullMode, kCullCounterClockwise);
  hasPicture_ = draw.Finish();
}

void CVLRenderToScene::DrawModels(gfx::IDevice& device, float dt, int32_t pass, int32_t filter) {
  for (const auto& model : models_) {
    if (Passes(*model, static_cast<LitFilter>(filter))) DrawOne(device, *model, dt, pass);
  }
}

void CVLRenderToScene::DrawOne(gfx::IDevice& device, CVLUIModel& model, float dt, int32_t pass) {
  if (!model.Reflect()) {
    model.Render(device, dt, pass);
    return;
  }
  // Mirrored triangles turn the other way round.
  uint32_t cull = kCullNone;
  device.GetRenderState(gfx::kRsCullMode, cull);
  device.SetRenderState(gfx::kRsCullMode, kCullNone);
  model.Render(device, dt, pass);
  device.SetRenderState(gfx::kRsCullMode, cull);
}

void CVLRenderToScene::DrawLitModels(gfx::IDevice& device, float dt) {
  uint32_t used = 0;
  for (const SceneLight& light : lights_) {
    if (!light.enabled || used >= gfx::kMaxLights) continue;
    device.SetLight(used, light.light);
    device.LightEnable(used, true);
    ++used;
  }
  for (uint32_t i = used; i < gfx::kMaxLights; ++i) device.LightEnable(i, false);
  DrawModels(device, dt, 0, kUnlitModels);

  bool litShown = false;
  for (const auto& model : models_) litShown = litShown || Passes(*model, kLitModels);
  if (litShown && used > 0) {
    device.SetRenderState(gfx::kRsLighting, 1);
    device.SetMaterial(material_);
    device.SetRenderState(kRsAmbientMaterialSource, kMaterialSourceMaterial);
    device.SetRenderState(gfx::kRsDiffuseMaterialSource, kMaterialSourceMaterial);
    if (specular) device.SetRenderState(gfx::kRsSpecularMaterialSource, kMaterialSourceMaterial);
    for (const auto& model : models_) {
      if (!Passes(*model, kLitModels)) continue;
      device.SetRenderState(kRsSpecularEnable, specular && model->specular ? 1 : 0);
      DrawOne(device, *model, dt, 0);
    }
    device.SetRenderState(kRsSpecularEnable, 0);
    device.SetRenderState(gfx::kRsLighting, 0);
  } else {
    // No light to draw them with: the lit models are drawn unlit.
    DrawModels(device, dt, 0, kLitModels);
  }
  for (uint32_t i = 0; i < used; ++i) device.LightEnable(i, false);
}

}  // namespace VL3D::UI
