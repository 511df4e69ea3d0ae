// The home's drawing pass: lights, then the lists of what is ready and in
// view, then opaque geometry nearest first (avatars and objects together),
// blended geometry farthest first, then every particle and ribbon effect,
// and last the pick buffer pass.
#include <algorithm>

#include "client/scene/rv_scene.h"
#include "engine/model/render_presets.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

namespace VL3D::Game {
namespace {

namespace gfx = platform::gfx;
using Qmx::ApplyBlendStates;
using Qmx::ApplyOpaqueStates;
using Qmx::ApplyTwoSidedBlendStates;
using Qmx::BindSkinnedQuadBuffers;
using Qmx::EnableSkinnedVertexBlend;

// Render states the device list does not name.
constexpr uint32_t kRsSpecularEnable = 29;
constexpr uint32_t kRsAmbientMaterialSource = 147;
constexpr uint32_t kMaterialSourceMaterial = 0;
// Slots turned off past the last light handed over, and the most lights a
// device takes.
constexpr uint32_t kDeviceLightSlots = 6;
constexpr uint32_t kMaxDeviceLights = gfx::kMaxLights;

enum DrawList {
  kVisibleObjects,
  kObjectParticles,
  kObjectRibbons,
  kVisibleAvatars,
  kAvatarParticles,
  kAvatarRibbons
};

// A model joins an effect list for its own controllers or for those of an
// attached child (an item an avatar carries); drawing it draws both.
bool HasParticles(const CVLModel& model) {
  return model.CarriesParticles();
}
bool HasRibbons(const CVLModel& model) {
  return model.CarriesRibbons();
}

void SetFilters(gfx::IDevice& device, uint32_t min, uint32_t mag, uint32_t mip) {
  device.SetSamplerState(0, gfx::kSampMipFilter, mip);
  device.SetSamplerState(0, gfx::kSampMagFilter, mag);
  device.SetSamplerState(0, gfx::kSampMinFilter, min);
}

float DistanceKey(const Vector3& eye, const Vector3& p) {
  return std::abs(eye.x - p.x) + std::abs(eye.y - p.y) + std::abs(eye.z - p.z);
}

// Stable, by ascending key.
void SortByKey(PtrArray& list) {
  std::stable_sort(list.begin(), list.end(), [](void* a, void* b) {
    return static_cast<CVLModel*>(a)->distanceKey < static_cast<CVLModel*>(b)->distanceKey;
  });
}

bool Visible(const CVLCamera& camera, const CVLModel& model) {
  return camera.IsSphereInFrustum(model.Position(), model.GetScaledRadius()) != 0;
}

}  // namespace

void CRVSceneManager::Draw(gfx::IDevice& device, CVLModel& model, float dt, int32_t pass) {
  if (renderModel)
    renderModel(device, model, dt, pass);
  else
    model.Render(device, dt, pass);
}

void CRVSceneManager::DrawEffectsOf(gfx::IDevice& device, CVLModel& model, float dt, bool ribbons) {
  if (renderEffects)
    renderEffects(device, model, dt, ribbons);
  else if (ribbons)
    model.RenderRibbons(device, dt);
  else
    model.RenderParticles(device, dt);
}

void CRVSceneManager::DrawForward(gfx::IDevice& device, const PtrArray& list, float dt, int32_t pass) {
  for (void* model : list) Draw(device, *static_cast<CVLModel*>(model), dt, pass);
}

void CRVSceneManager::DrawBackward(gfx::IDevice& device, const PtrArray& list, float dt, int32_t pass) {
  for (int32_t i = list.count - 1; i >= 0; --i) Draw(device, *list.At<CVLModel>(i), dt, pass);
}

void CRVSceneManager::SetLights(gfx::IDevice& device, int32_t& lightingOn) {
  lightingOn = 0;
  if (lighting_) {
    uint32_t k = 0;
    for (int32_t i = 0; i < LightCount(); ++i) {
      const LightRecord* record = LightAt(i);
      if (record == nullptr || record->enabled == 0) continue;
      if (k >= kMaxDeviceLights) break;
      device.SetLight(k, record->light);
      device.LightEnable(k, true);
      lightingOn = 1;
      ++k;
    }
    // Lights past the last one handed over this frame go dark (the first
    // unused index, not the list's count, so a disabled record leaves no
    // stale light behind).
    for (uint32_t slot = k; slot < kDeviceLightSlots; ++slot) device.LightEnable(slot, false);
  }
  device.SetRenderState(gfx::kRsLighting, static_cast<uint32_t>(lightingOn));
  if (lightingOn) {
    device.SetMaterial(SceneMaterial());
    device.SetRenderState(kRsAmbientMaterialSource, kMaterialSourceMaterial);
    device.SetRenderState(gfx::kRsDiffuseMaterialSource, kMaterialSourceMaterial);
    if (specular_) {
      device.SetRenderState(kRsSpecularEnable, 1);
      device.SetRenderState(gfx::kRsSpecularMaterialSource, kMaterialSourceMaterial);
    } else {
      device.SetRenderState(kRsSpecularEnable, 0);
    }
  }
  device.SetRenderState(gfx::kRsFogEnable, 0);
}

void CRVSceneManager::CollectDrawLists(int32_t& drawPicked) {
  CVLCamera& camera = Camera();
  const Vector3 eye = camera.Eye();
  const auto joinEffects = [](CVLModel& model, PtrArray& particles, PtrArray& ribbons) {
    if (HasParticles(model)) PtrArrayAppend(particles, &model);
    if (HasRibbons(model)) PtrArrayAppend(ribbons, &model);
  };
  // Avatars stay in the picture while the home is edited: the user who
  // arranges it still stands in it, among the others.
  for (auto& [id, avatar] : avatars_) {
    if (!avatar->EnsureReady()) continue;
    if (Visible(camera, *avatar)) {
      avatar->distanceKey = DistanceKey(eye, avatar->Position());
      PtrArrayAppend(drawLists_[kVisibleAvatars], avatar);
    }
    joinEffects(*avatar, drawLists_[kAvatarParticles], drawLists_[kAvatarRibbons]);
  }
  if (!editMode_) {
    for (const auto& object : homeObjects_) {
      if (!object || !object->EnsureReady()) continue;
      if (Visible(camera, *object) && object.get() != pick_.object) {
        object->distanceKey = DistanceKey(eye, object->Position());
        PtrArrayAppend(drawLists_[kVisibleObjects], object.get());
      }
      joinEffects(*object, drawLists_[kObjectParticles], drawLists_[kObjectRibbons]);
    }
    drawPicked = 1;
  } else {
    drawPicked = 0;
    for (const auto& owned : editObjects_) {
      CRVHomeObject* object = owned.get();
      if (!object->EnsureReady()) continue;
      if (Visible(camera, *object)) {
        if (pick_.kind == 3 && pick_.object == object) {
          drawPicked = 1;
        } else {
          object->distanceKey = DistanceKey(eye, object->Position());
          PtrArrayAppend(drawLists_[kVisibleObjects], object);
        }
      }
      joinEffects(*object, drawLists_[kObjectParticles], drawLists_[kObjectRibbons]);
    }
  }
  SortByKey(drawLists_[kVisibleObjects]);
  // Avatars first, so that an avatar and an object at one distance keep
  // the order of the lists (the sort is stable).
  for (void* avatar : drawLists_[kVisibleAvatars]) PtrArrayAppend(opaqueOrder_, avatar);
  for (void* object : drawLists_[kVisibleObjects]) PtrArrayAppend(opaqueOrder_, object);
  SortByKey(opaqueOrder_);

  ForEachObject([&](const char*, CVLModel& object) { joinEffects(object, lists_[1], lists_[2]); });
  for (const auto& effect : clickEffects_) joinEffects(*effect, lists_[1], lists_[2]);

  if (camera.ViewChanged() == 1 || redraw_) {
    redraw_ = 0;
    PtrArrayClear(lists_[0]);
    ForEachObject([&](const char*, CVLModel& object) {
      if (!object.EnsureReady() || !Visible(camera, object)) return;
      object.distanceKey = DistanceKey(eye, object.Position());
      PtrArrayAppend(lists_[0], &object);
    });
    SortByKey(lists_[0]);
  }
}

void CRVSceneManager::DrawGeometry(gfx::IDevice& device, float dt, int32_t lightingOn, int32_t drawPicked) {
  const auto objectFilters = [&] { SetFilters(device, filtersB.min, filtersB.mag, filtersA.mip); };
  const auto environmentFilters = [&] { SetFilters(device, filtersA.min, filtersA.mag, filtersA.mip); };
  const bool picked = drawPicked == 1 && pick_.object != nullptr;

  EnableSkinnedVertexBlend(device);
  ApplyOpaqueStates(device);
  objectFilters();
  if (picked) Draw(device, *pick_.object, dt, 0);
  DrawOpaqueNearestFirst(device, dt, lightingOn);
  environmentFilters();
  DrawForward(device, lists_[0], dt, 0);
  for (const auto& effect : clickEffects_) Draw(device, *effect, dt, 0);

  ApplyBlendStates(device);
  device.SetRenderState(gfx::kRsLighting, 0);
  environmentFilters();
  DrawBackward(device, lists_[0], dt, 1);
  objectFilters();
  if (picked) Draw(device, *pick_.object, dt, 1);
  DrawBackward(device, drawLists_[kVisibleObjects], dt, 1);
  DrawForward(device, drawLists_[kVisibleAvatars], dt, 1);
  for (const auto& effect : clickEffects_) Draw(device, *effect, dt, 1);
}

void CRVSceneManager::DrawOpaqueNearestFirst(gfx::IDevice& device, float dt, int32_t lightingOn) {
  // Avatars take the model material, objects the scene's (set by the
  // lights); it changes only where the kind changes.
  bool modelMaterial = false;
  for (void* entry : opaqueOrder_) {
    auto* model = static_cast<CVLModel*>(entry);
    const bool avatar = dynamic_cast<CRVPlayer*>(model) != nullptr;
    if (lightingOn && avatar != modelMaterial) {
      device.SetMaterial(avatar ? ModelMaterial() : SceneMaterial());
      modelMaterial = avatar;
    }
    Draw(device, *model, dt, 0);
  }
  if (lightingOn && modelMaterial) device.SetMaterial(SceneMaterial());
}

void CRVSceneManager::DrawEffects(gfx::IDevice& device, float dt) {
  SetFilters(device, filtersA.min, filtersA.mag, filtersA.mip);
  const PtrArray* particleLists[] = {&drawLists_[kObjectParticles], &drawLists_[kAvatarParticles],
                                     &lists_[1]};
  const PtrArray* ribbonLists[] = {&drawLists_[kObjectRibbons], &drawLists_[kAvatarRibbons], &lists_[2]};
  bool any = false;
  for (int i = 0; i < 3; ++i) any = any || particleLists[i]->count > 0 || ribbonLists[i]->count > 0;
  if (!any) return;
  BindSkinnedQuadBuffers(device);
  ApplyTwoSidedBlendStates(device);
  for (int i = 0; i < 3; ++i) {
    for (void* model : *particleLists[i]) DrawEffectsOf(device, *static_cast<CVLModel*>(model), dt, false);
    for (void* model : *ribbonLists[i]) DrawEffectsOf(device, *static_cast<CVLModel*>(model), dt, true);
  }
}

int32_t CRVSceneManager::DrawScene(gfx::IDevice& device, float dt) {
  if (!renderHome_) return 0;
  PtrArrayClear(lists_[1]);
  PtrArrayClear(lists_[2]);
  for (PtrArray& list : drawLists_) PtrArrayClear(list);
  PtrArrayClear(opaqueOrder_);
  int32_t lightingOn = 0;
  SetLights(device, lightingOn);
  int32_t drawPicked = 0;
  CollectDrawLists(drawPicked);
  DrawGeometry(device, dt, lightingOn, drawPicked);
  DrawEffects(device, dt);
  if (hits_.Count() > 0) {
    if (pickPass)
      pickPass(device);
    else
      PickBufferPass(device);
    ++pickPasses_;
  }
  return 0;
}

}  // namespace VL3D::Game
