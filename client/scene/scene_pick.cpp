// Picking: the ray under the mouse collects candidates by their boxes, and
// the pick buffer pass, drawn after the scene, tells which of them is in
// front at the mouse by drawing each in a flat colour of its own.
#include <algorithm>
#include <cmath>

#include "client/scene/rv_scene.h"
#include "client/scene/scene_mouse.h"
#include "engine/model/render_presets.h"
#include "platform/gfx/render_states.h"

namespace VL3D::Game {
namespace {

namespace gfx = platform::gfx;

// The pick buffer is this wide; its height keeps the back buffer's shape.
constexpr uint32_t kPickBufferWidth = 400;

// A box's 12 triangles, by corner index (bit 0 x, bit 1 y, bit 2 z).
constexpr uint8_t kBoxFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

bool RayMeetsBox(const Vector3& origin, const Vector3& direction, const Vector3 corners[8]) {
  float distance = 0.0f;
  for (const auto& face : kBoxFaces) {
    if (RayHitsTriangle(origin, direction, corners[face[0]], corners[face[1]], corners[face[2]], &distance) ||
        RayHitsTriangle(origin, direction, corners[face[0]], corners[face[2]], corners[face[3]], &distance))
      return true;
  }
  return false;
}

}  // namespace

void CRVSceneManager::ResetPickSurfaces(gfx::IDevice& device) {
  pickTarget_.reset();
  const gfx::PresentParameters& p = device.GetPresentParameters();
  if (p.backBufferWidth == 0) return;
  const uint32_t height =
      static_cast<uint32_t>(uint64_t{kPickBufferWidth} * p.backBufferHeight / p.backBufferWidth);
  if (height == 0 || Failed(device.CreateRenderTarget(kPickBufferWidth, height, pickTarget_))) {
    pickTarget_.reset();
    return;
  }
  // A free camera keeps its focus over the home.
  Camera().movementBound = kFloorRadius;
}

uint32_t CRVSceneManager::ReadPickBuffer(gfx::IDevice& device) {
  if (!pickTarget_) return 0;
  gfx::Image image;
  if (Failed(device.ReadRenderTarget(pickTarget_.get(), image)) || image.width == 0 || image.height == 0 ||
      image.pixels.size() < uint64_t{image.width} * image.height)
    return 0;
  const auto cell = [](float fraction, uint32_t size) {
    const float at = fraction * static_cast<float>(size);
    if (!(at > 0.0f)) return 0u;  // also NaN
    return std::min(static_cast<uint32_t>(std::min(at, 65535.0f)), size - 1);
  };
  return image.At(cell(mouseU_, image.width), cell(mouseV_, image.height));
}

void CRVSceneManager::PickAt(float x, float y) {
  hits_.Reset();
  if (x < 0.0f || y < 0.0f || !std::isfinite(x) || !std::isfinite(y)) {
    pickedFrom_.valid = false;
    PickNothing();
    return;
  }
  CVLCamera& camera = Camera();
  camera.GetPickRay(static_cast<int32_t>(x), static_cast<int32_t>(y), viewport_.width, viewport_.height,
                    &rayOrigin_, &rayDirection_);
  pickedFrom_ = {
      true, static_cast<int32_t>(x), static_cast<int32_t>(y), WindowActivations(), rayOrigin_, rayDirection_};
  const auto consider = [this](uint32_t kind, CVLModel* model) {
    if (model == nullptr || hits_.Count() >= kMaxPickCandidates) return;
    if (RayMeetsBox(rayOrigin_, rayDirection_, model->BoxCorners())) hits_.Append(kind, model, kNoPart);
  };
  if (editMode_) {
    for (const auto& object : editObjects_) consider(kPickHomeObject, object.get());
  } else {
    for (auto& [id, avatar] : avatars_) consider(kPickAvatar, avatar);
    for (const auto& object : homeObjects_) consider(kPickHomeObject, object.get());
  }
  if (hits_.Count() == 0) {
    PickNothing();
    return;
  }
  mouseX_ = static_cast<int32_t>(x), mouseY_ = static_cast<int32_t>(y);
  mouseU_ = viewport_.width ? x / static_cast<float>(viewport_.width) : 0.0f;
  mouseV_ = viewport_.height ? y / static_cast<float>(viewport_.height) : 0.0f;
}

// Nothing under the mouse: said every time, as the mouse moves over the
// empty floor, even when nothing was picked before.
void CRVSceneManager::PickNothing() {
  const Pick previous = pick_;
  ClearPickPart();
  pick_ = {};
  NotifyPickChange(previous);
}

void CRVSceneManager::SetCurrentPick(const Pick& pick) {
  if (pick.kind == pick_.kind && pick.object == pick_.object) return;
  const Pick previous = pick_;
  ClearPickPart();
  pick_ = {pick.kind, pick.object, kNoPart};
  NotifyPickChange(previous);
}

void CRVSceneManager::PickBufferPass(gfx::IDevice& device) {
  if (hits_.Count() == 0 || !pickTarget_) return;
  gfx::IRenderTarget* previousTarget = nullptr;
  device.GetRenderTarget(previousTarget);
  gfx::Viewport previousViewport;
  device.GetViewport(previousViewport);
  device.SetRenderTarget(pickTarget_.get());
  Qmx::EnableSkinnedVertexBlend(device);
  Qmx::ApplyDefaultRenderStates(device);
  device.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0, 1.0f, 0);
  const uint32_t drawn = std::min(hits_.Count(), kMaxPickCandidates);
  for (uint32_t i = 0; i < drawn; ++i) {
    CVLModel* model = hits_[i].object;
    if (model != nullptr && model->EnsureReady()) model->RenderBlended(device, PickColour(i));
  }
  const int32_t index = PickIndex(ReadPickBuffer(device));
  device.SetRenderTarget(previousTarget);
  device.SetViewport(previousViewport);
  if (index >= 0 && static_cast<uint32_t>(index) < drawn)
    SetCurrentPick(hits_[static_cast<uint32_t>(index)]);
  else
    SetCurrentPick({});
  hits_.Reset();
}

}  // namespace VL3D::Game
