// Drawing a model instance with the fixed-function path: the resource's
// buffers, the bone matrices as the palette of indexed vertex blending, and
// per layout record its textures, filter mode, alpha and layer flags. Pass
// 0 draws the first list (opaque and alpha-tested), pass 1 the second
// (blended). Whatever a draw changes on the device is put back after it.
#include <cstring>

#include "engine/gfx/sprite_texture.h"
#include "engine/model/instance/device_state_guard.h"
#include "engine/model/instance/model.h"
#include "engine/model/render_presets.h"
#include "engine/model/track_interpolation.h"
#include "platform/gfx/fixed_function.h"

namespace VL3D {

namespace {

using namespace platform::gfx;

constexpr uint32_t kCullNone = 1;
constexpr uint32_t kBlendInvSourceAlpha = 6;
constexpr uint32_t kBlendDestAlpha = 7;
constexpr uint32_t kBlendOpAdd = 1;
constexpr uint32_t kBlendOpMax = 5;
constexpr uint32_t kAddressWrap = 1;
constexpr uint32_t kAddressClamp = 3;
constexpr uint32_t kTopBlendFactorAlpha = 14;
constexpr uint32_t kTexCoordCameraSpaceReflection = 0x30000;
constexpr uint32_t kTransformCount2 = 2;
constexpr uint32_t kTransformCount3 = 3;
constexpr uint32_t kTransformDisable = 0;

// Bits of a record's flags, which are copied from its layer's shading flags.
constexpr uint32_t kLayerTwoSided = 0x10;
constexpr uint32_t kLayerUnlit = 0x20;
// Bits of a layer's texture flags. A set bit wraps that axis and a clear bit clamps it.
constexpr uint32_t kTextureWrapU = 1;
constexpr uint32_t kTextureWrapV = 2;

platform::gfx::Matrix ToDevice(const VL3D::Matrix& m) {
  platform::gfx::Matrix out;
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

// The device texture of a texture resource at a time; null while it is
// loading, after it failed, or for a resource that is no texture.
ITexture* ReadyTexture(CVLResourceBase* resource, float seconds) {
  // seconds picks the frame of an animated sprite texture; callers pass each record's own clock.
  if (resource == nullptr || resource->State() != kResourceLoaded) return nullptr;
  auto* texture = dynamic_cast<ISpriteTexture*>(resource);
  return texture != nullptr ? texture->SpriteTextureAt(seconds) : nullptr;
}

uint32_t AlphaByte(float alpha) {
  // NaN and values at or under 0 give 0, and values of 1 or more give 255. 0.5 gives 127, because
  // the product is cut and not rounded.
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 255;
  return static_cast<uint32_t>(alpha * 255.0f);
}

// Destination blend and blend operation of a blended filter mode.
void BlendOf(uint32_t filterMode, uint32_t& destination, uint32_t& operation) {
  destination = kBlendInvSourceAlpha;
  operation = kBlendOpAdd;
  // Mode 2 keeps both defaults. Modes 3 and 4 change the destination, and modes 5 and 6 change the
  // operation. For example, mode 5 blends with the inverse source alpha destination and the max
  // operation.
  if (filterMode == 3 || filterMode == 4) destination = kBlendDestAlpha;
  if (filterMode == 5 || filterMode == 6) operation = kBlendOpMax;
}

}  // namespace

HRESULT CVLModel::Render(IDevice& device, float frameTime, int32_t pass) {
  if (!ready_) return E_HANDLE;
  // Pass 0 draws the first list, and any other pass draws the second.
  const std::vector<LayoutRecord*>& list = pass == 0 ? firstList_ : secondList_;
  if (!list.empty()) {
    // When it goes out of scope, the guard puts back every state DrawList changed.
    DeviceStateGuard guard(device);
    const HRESULT hr = DrawList(guard, frameTime, pass);
    // A failed draw returns before the children are drawn.
    if (Failed(hr)) return hr;
  }
  for (const std::unique_ptr<CVLModel>& child : children_) {
    // Children draw the same pass after their parent, each with its own guard.
    if (child != nullptr && child->ready_) child->Render(device, frameTime, pass);
  }
  return S_OK;
}

HRESULT CVLModel::SetPalette(IDrawDevice& device) const {
  // Blend index i names the object with id i: bone matrix i + 1.
  for (size_t i = 1; i < bones_.size() && i <= kWorldMatrices; ++i) {
    const HRESULT hr = device.SetTransform(kTsWorld + uint32_t(i - 1), ToDevice(bones_[i]));
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

HRESULT CVLModel::DrawRecordGeometry(IDrawDevice& device, const LayoutRecord& record) const {
  const std::vector<Qmx::GeosetRange>& ranges = resource_->Geometry().geosets;
  // A record whose geoset is out of range or has no triangles draws nothing and still succeeds.
  if (record.geoset < 0 || size_t(record.geoset) >= ranges.size()) return S_OK;
  const Qmx::GeosetRange& range = ranges[size_t(record.geoset)];
  if (range.triangleCount == 0) return S_OK;
  return device.DrawIndexedPrimitive(kPrimitiveTriangleList, int32_t(range.vertexBase), 0, range.vertexCount,
                                     range.indexBase, range.triangleCount);
}

HRESULT CVLModel::DrawList(IDrawDevice& device, float frameTime, int32_t pass) {
  // Fails before setting any state when the resource has no vertex buffer or its buffers cannot be
  // bound.
  if (resource_->VertexBuffer() == nullptr || Failed(resource_->BindBuffers(device))) return E_FAIL;
  HRESULT hr = Qmx::EnableSkinnedVertexBlend(device);
  if (Succeeded(hr)) hr = pass == 0 ? Qmx::ApplyOpaqueStates(device) : Qmx::ApplyBlendStates(device);
  if (Succeeded(hr)) hr = SetPalette(device);
  if (Failed(hr)) return hr;
  uint32_t lighting = 0;
  uint32_t cull = 0;
  // The pass's lighting and cull modes, put back after each record that changes them.
  device.GetRenderState(kRsLighting, lighting);
  device.GetRenderState(kRsCullMode, cull);
  const std::vector<LayoutRecord*>& list = pass == 0 ? firstList_ : secondList_;
  const Qmx::ModelData& records = resource_->Records();
  for (LayoutRecord* record : list) {
    if (IsGeosetHidden(record->geoset)) continue;
    // A hidden record's clock does not move. A record whose texture is not ready still advances
    // its clock but is skipped.
    record->textureClock += frameTime;
    ITexture* texture = ReadyTexture(record->texture, record->textureClock);
    if (texture == nullptr) continue;
    const Qmx::Layer* layer = record->layer;
    if (pass == 0) {
      // Mode 1 is alpha-tested. The test is switched off again at the end of each record in pass
      // 0.
      if (record->filterMode == 1) device.SetRenderState(kRsAlphaTestEnable, 1);
    } else {
      // The layer's alpha is replaced by its alpha track at the current frame when there is one.
      // For example, 0.5 gives a stage constant of 0x7FFFFFFF: white with alpha 127.
      float alpha = layer != nullptr ? layer->alpha : record->alpha;
      if (layer != nullptr && layer->AlphaTrack() != nullptr)
        Qmx::InterpolateTrack(*layer->AlphaTrack(), current_.frame, current_.start, current_.end, &alpha);
      device.SetTextureStageState(0, kTssConstant, AlphaByte(alpha) << 24 | 0x00FFFFFFu);
      uint32_t destination = 0;
      uint32_t operation = 0;
      BlendOf(record->filterMode, destination, operation);
      device.SetRenderState(kRsDestBlend, destination);
      device.SetRenderState(kRsBlendOp, operation);
    }
    device.SetTexture(0, texture);
    // The second layer goes on stage 1 as a camera-space reflection, weighted by its alpha. It is
    // used only when its texture is ready and the record has a second layer.
    ITexture* reflection = ReadyTexture(record->secondTexture, record->textureClock);
    if (reflection != nullptr && record->secondLayer != nullptr) {
      device.SetTexture(1, reflection);
      device.SetRenderState(kRsTextureFactor, AlphaByte(record->secondLayer->alpha) << 24);
      device.SetTextureStageState(1, kTssColorOp, kTopBlendFactorAlpha);
      device.SetTextureStageState(1, kTssColorArg1, kTaTexture);
      device.SetTextureStageState(1, kTssColorArg2, kTaCurrent);
      device.SetTextureStageState(1, kTssTexCoordIndex, kTexCoordCameraSpaceReflection);
      device.SetTextureStageState(1, kTssTextureTransformFlags, kTransformCount3);
    }
    const bool animated = layer != nullptr && layer->textureAnimationId >= 0 &&
                          size_t(layer->textureAnimationId) < records.textureAnimations.size();
    if (animated) {
      const Qmx::TextureAnimation& animation = records.textureAnimations[size_t(layer->textureAnimationId)];
      float t[3] = {0, 0, 0};
      float s[3] = {1, 1, 1};
      // The defaults leave the texture unchanged: no shift, and a scale of 1.
      if (animation.Translation() != nullptr)
        Qmx::InterpolateTrack(*animation.Translation(), current_.frame, current_.start, current_.end, t);
      if (animation.Scaling() != nullptr)
        Qmx::InterpolateTrack(*animation.Scaling(), current_.frame, current_.start, current_.end, s);
      // Two texture coordinates: the translation goes in the third row.
      platform::gfx::Matrix m = platform::gfx::Matrix::Scaling(s[0], s[1], 1.0f);
      m.m[2][0] = t[0];
      m.m[2][1] = t[1];
      device.SetTransform(kTsTexture0, m);
      device.SetTextureStageState(0, kTssTextureTransformFlags, kTransformCount2);
    } else {
      device.SetTextureStageState(0, kTssTextureTransformFlags, kTransformDisable);
      device.SetTransform(kTsTexture0, platform::gfx::Matrix{});
    }
    // A layer without wrap bits has both axes clamped.
    const uint32_t flags = layer != nullptr ? layer->textureFlags : 0;
    device.SetSamplerState(0, kSampAddressU, (flags & kTextureWrapU) ? kAddressWrap : kAddressClamp);
    device.SetSamplerState(0, kSampAddressV, (flags & kTextureWrapV) ? kAddressWrap : kAddressClamp);
    // The cull mode changes only when the pass is not already drawing both sides.
    if ((record->flags & kLayerTwoSided) && cull != kCullNone) device.SetRenderState(kRsCullMode, kCullNone);
    if (record->flags & kLayerUnlit) device.SetRenderState(kRsLighting, 0);

    DrawRecordGeometry(device, *record);

    // Back to the pass's states for the next record.
    device.SetRenderState(kRsLighting, lighting);
    device.SetTexture(1, nullptr);
    device.SetTextureStageState(1, kTssColorOp, kTopDisable);
    device.SetTextureStageState(1, kTssTexCoordIndex, 1);
    device.SetTextureStageState(1, kTssTextureTransformFlags, kTransformDisable);
    device.SetRenderState(kRsCullMode, cull);
    device.SetTextureStageState(0, kTssTextureTransformFlags, kTransformDisable);
    device.SetTransform(kTsTexture0, platform::gfx::Matrix{});
    device.SetRenderState(kRsAlphaTestEnable, pass == 0 ? 0 : 1);
  }
  return S_OK;
}

HRESULT CVLModel::RenderBlended(IDevice& device, uint32_t color) {
  if (!ready_) return E_HANDLE;
  // With nothing to draw, succeeds without touching the device.
  if (firstList_.empty() && secondList_.empty()) return S_OK;
  DeviceStateGuard guard(device);
  return DrawFlat(guard, color);
}

HRESULT CVLModel::DrawFlat(IDrawDevice& device, uint32_t color) {
  if (resource_->VertexBuffer() == nullptr || Failed(resource_->BindBuffers(device))) return E_FAIL;
  HRESULT hr = Qmx::EnableSkinnedVertexBlend(device);
  if (Succeeded(hr)) hr = SetPalette(device);
  if (Failed(hr)) return hr;
  uint32_t cull = 0;
  device.GetRenderState(kRsCullMode, cull);
  // Every record is drawn in one constant colour, with no blending, alpha test, lighting or
  // textures. Both colour and alpha come from the stage constant.
  device.SetRenderState(kRsAlphaBlendEnable, 0);
  device.SetRenderState(kRsAlphaTestEnable, 0);
  device.SetRenderState(kRsLighting, 0);
  device.SetTexture(0, nullptr);
  device.SetTexture(1, nullptr);
  device.SetTextureStageState(0, kTssConstant, color);
  device.SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
  device.SetTextureStageState(0, kTssColorArg1, kTaConstant);
  device.SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
  device.SetTextureStageState(0, kTssAlphaArg1, kTaConstant);
  // Both lists are drawn, first list first. Records whose texture is not ready are drawn too,
  // since no texture is used.
  for (const std::vector<LayoutRecord*>* list : {&firstList_, &secondList_}) {
    for (const LayoutRecord* record : *list) {
      if (IsGeosetHidden(record->geoset)) continue;
      // The cull mode is set for two-sided records and put back after every record.
      if (record->flags & kLayerTwoSided) device.SetRenderState(kRsCullMode, kCullNone);
      DrawRecordGeometry(device, *record);
      device.SetRenderState(kRsCullMode, cull);
    }
  }
  return S_OK;
}

}  // namespace VL3D
