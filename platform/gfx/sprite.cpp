#include "platform/gfx/sprite.h"

#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

namespace platform::gfx {
namespace {

struct StateValue {
  uint32_t state;
  uint32_t value;
};

// What a sprite batch draws with: blending by source alpha, nothing culled,
// no lighting, fog or vertex blending, every colour channel written.
constexpr StateValue kSpriteStates[] = {
    {kRsAlphaTestEnable, 1},
    {kRsAlphaFunc, 5 /* greater */},
    {kRsAlphaRef, 0},
    {kRsSrcBlend, 5 /* source alpha */},
    {kRsDestBlend, 6 /* inverse source alpha */},
    {kRsBlendOp, 1 /* add */},
    {kRsCullMode, 1 /* none */},
    {kRsLighting, 0},
    {kRsFogEnable, 0},
    {kRsFillMode, 3 /* solid */},
    {kRsShadeMode, 2 /* Gouraud */},
    {kRsStencilEnable, 0},
    {kRsClipping, 1},
    {kRsColorWriteEnable, 0xF},
    {kRsVertexBlend, 0},
    {kRsIndexedVertexBlendEnable, 0},
    {kRsDiffuseMaterialSource, 1 /* vertex colour */},
};

constexpr StateValue kSpriteStageStates[] = {
    {kTssColorOp, kTopModulate}, {kTssColorArg1, kTaTexture},    {kTssColorArg2, kTaDiffuse},
    {kTssAlphaOp, kTopModulate}, {kTssAlphaArg1, kTaTexture},    {kTssAlphaArg2, kTaDiffuse},
    {kTssTexCoordIndex, 0},      {kTssTextureTransformFlags, 0},
};

// UI images and glyphs are drawn texel for pixel or stretched from parts of
// one picture: point sampling keeps them crisp and keeps the parts of a
// nine-part image from bleeding into each other.
constexpr StateValue kSpriteSamplerStates[] = {
    {kSampAddressU, 3 /* clamp */}, {kSampAddressV, 3 /* clamp */}, {kSampMagFilter, kFilterPoint},
    {kSampMinFilter, kFilterPoint}, {kSampMipFilter, kFilterNone},
};

void Transform(const Matrix& m, float x, float y, float z, TransformedVertex& v) {
  v.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0] - 0.5f;
  v.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1] - 0.5f;
  v.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
  v.rhw = 1.0f;
}

}  // namespace

Sprite::Sprite(IDevice& device) : device_(device) {
  device_.AddTextureWatcher(this);
}

Sprite::~Sprite() {
  device_.RemoveTextureWatcher(this);
}

// The picture stays the one of drawing in order: what is batched goes out
// now, while the texture can still be drawn, and later quads follow it.
void Sprite::OnTextureGoing(const ITexture* texture) {
  if (!runs_.Holds(texture)) return;
  if (begun_) {
    SendBatch();
  } else {
    runs_.Drop();
  }
}

HRESULT Sprite::Begin(uint32_t flags) {
  if (begun_ || (flags & (kSpriteObjectSpace | kSpriteBillboard)) != 0) return kInvalidCall;
  flags_ = flags;
  savedStates_.clear();
  Viewport viewport;
  if (Succeeded(device_.GetViewport(viewport))) {
    runs_.SetArea(viewport.x + viewport.width, viewport.y + viewport.height);
  }
  if ((flags & kSpriteDoNotModifyRenderState) == 0) SetSpriteStates();
  begun_ = true;
  return S_OK;
}

void Sprite::SetSpriteStates() {
  const bool save = (flags_ & kSpriteDoNotSaveState) == 0;
  const auto set = [&](SavedState::Kind kind, uint32_t type, uint32_t value) {
    uint32_t old = 0;
    HRESULT read = E_FAIL;
    switch (kind) {
      case SavedState::kRender:
        if (save) read = device_.GetRenderState(type, old);
        device_.SetRenderState(type, value);
        break;
      case SavedState::kStage:
        if (save) read = device_.GetTextureStageState(0, type, old);
        device_.SetTextureStageState(0, type, value);
        break;
      case SavedState::kSampler:
        if (save) read = device_.GetSamplerState(0, type, old);
        device_.SetSamplerState(0, type, value);
        break;
    }
    if (Succeeded(read)) savedStates_.push_back(SavedState{kind, type, old});
  };
  set(SavedState::kRender, kRsAlphaBlendEnable, (flags_ & kSpriteAlphaBlend) != 0 ? 1 : 0);
  for (const StateValue& s : kSpriteStates) set(SavedState::kRender, s.state, s.value);
  // Texture colour and alpha tinted by the sprite's colour, clamped at the
  // texture's edges and filtered linearly.
  for (const StateValue& s : kSpriteStageStates) set(SavedState::kStage, s.state, s.value);
  for (const StateValue& s : kSpriteSamplerStates) set(SavedState::kSampler, s.state, s.value);
}

void Sprite::RestoreStates() {
  for (auto it = savedStates_.rbegin(); it != savedStates_.rend(); ++it) {
    switch (it->kind) {
      case SavedState::kRender:
        device_.SetRenderState(it->type, it->value);
        break;
      case SavedState::kStage:
        device_.SetTextureStageState(0, it->type, it->value);
        break;
      case SavedState::kSampler:
        device_.SetSamplerState(0, it->type, it->value);
        break;
    }
  }
  savedStates_.clear();
}

HRESULT Sprite::Draw(ITexture* texture, const Rect* source, const Vector3* centre, const Vector3* position,
                     Color color) {
  if (!begun_ || texture == nullptr) return kInvalidCall;
  SurfaceDesc desc;
  if (Failed(texture->GetLevelDesc(0, desc)) || desc.width == 0 || desc.height == 0) return kInvalidCall;
  const Rect whole{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
  const Rect& src = source != nullptr ? *source : whole;

  const Vector3 c = centre != nullptr ? *centre : Vector3{};
  const Vector3 p = position != nullptr ? *position : Vector3{};
  const float x0 = p.x - c.x;
  const float y0 = p.y - c.y;
  const float z = p.z - c.z;
  const float width = static_cast<float>(src.right - src.left);
  const float height = static_cast<float>(src.bottom - src.top);
  const float u0 = static_cast<float>(src.left) / desc.width;
  const float v0 = static_cast<float>(src.top) / desc.height;
  const float u1 = static_cast<float>(src.right) / desc.width;
  const float v1 = static_cast<float>(src.bottom) / desc.height;

  TransformedVertex corners[4];
  const float xs[4] = {x0, x0 + width, x0, x0 + width};
  const float ys[4] = {y0, y0, y0 + height, y0 + height};
  const float us[4] = {u0, u1, u0, u1};
  const float vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    Transform(transform_, xs[i], ys[i], z, corners[i]);
    corners[i].diffuse = color;
    corners[i].u = us[i];
    corners[i].v = vs[i];
  }
  runs_.Add(texture, corners);
  return S_OK;
}

HRESULT Sprite::SetTransform(const Matrix& transform) {
  // Quads already batched keep the transform they were drawn with.
  transform_ = transform;
  return S_OK;
}

HRESULT Sprite::GetTransform(Matrix& transform) const {
  transform = transform_;
  return S_OK;
}

HRESULT Sprite::SendBatch() {
  return runs_.Send(device_, batches_);
}

HRESULT Sprite::Flush() {
  if (!begun_) return kInvalidCall;
  return SendBatch();
}

HRESULT Sprite::End() {
  if (!begun_) return kInvalidCall;
  const HRESULT hr = SendBatch();
  RestoreStates();
  begun_ = false;
  return hr;
}

void Sprite::DropBatch() {
  runs_.Drop();
}

HRESULT Sprite::OnLostDevice() {
  DropBatch();
  return S_OK;
}

HRESULT Sprite::OnResetDevice() {
  return S_OK;
}

}  // namespace platform::gfx
