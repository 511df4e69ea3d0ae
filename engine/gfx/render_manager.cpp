/*
 * Draws the UI's 2D layer through one sprite batch and keeps the shared sprite fonts. CreateSprite
 * builds the batch on the graphic's current device, and BeginSprites puts the device and stage 0
 * into 2D states before the batch begins. The draw calls queue into the batch; identityTransform_
 * records whether the batch already holds the identity transform, so plain draws set it only when
 * needed. FillRect and SetScissor go straight to the device, so they flush the batch first to keep
 * the drawing order. Fonts are stored by FontKey string, handed out with a raised count, and
 * removed here when their last Release comes back through RemoveSpriteFont.
 */
#include "engine/gfx/render_manager.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

namespace VL3D {
namespace {

using platform::gfx::Color;
using platform::gfx::Rect;

// The device states of 2D drawing: no lighting, depth written never but
// tested, both faces drawn, no vertex blending, source-alpha blending.
constexpr std::pair<uint32_t, uint32_t> kSpriteDeviceStates[] = {
    {platform::gfx::kRsLighting, 0},
    {platform::gfx::kRsZWriteEnable, 0},
    {platform::gfx::kRsCullMode, 1},
    {platform::gfx::kRsVertexBlend, 0},
    {platform::gfx::kRsIndexedVertexBlendEnable, 0},
    {platform::gfx::kRsZEnable, 1},
    {platform::gfx::kRsAlphaBlendEnable, 1},
    {platform::gfx::kRsSrcBlend, 5},
    {platform::gfx::kRsDestBlend, 6},
    {platform::gfx::kRsBlendOp, 1},
};

// Stage 0 of 2D drawing: the texture's colour modulated by the current
// colour, the texture's alpha alone.
constexpr std::pair<uint32_t, uint32_t> kSpriteStageStates[] = {
    {platform::gfx::kTssAlphaOp, platform::gfx::kTopSelectArg1},
    {platform::gfx::kTssAlphaArg1, platform::gfx::kTaTexture},
    {platform::gfx::kTssColorArg1, platform::gfx::kTaTexture},
    {platform::gfx::kTssColorArg2, platform::gfx::kTaCurrent},
    {platform::gfx::kTssColorOp, platform::gfx::kTopModulate},
};

// What a solid rectangle changes on stage 0 (and puts back): colour and
// alpha from the vertices' diffuse colour.
constexpr std::pair<uint32_t, uint32_t> kFillStageStates[] = {
    {platform::gfx::kTssColorOp, platform::gfx::kTopSelectArg2},
    {platform::gfx::kTssColorArg2, platform::gfx::kTaDiffuse},
    {platform::gfx::kTssAlphaOp, platform::gfx::kTopSelectArg2},
    {platform::gfx::kTssAlphaArg2, platform::gfx::kTaDiffuse},
};

// Moves all four edges by the same amount, which is how the shadow copy is placed: {10, 20, 110,
// 40} moved by (2, 2) gives {12, 22, 112, 42}.
Rect Offset(const Rect& rect, int32_t dx, int32_t dy) {
  return Rect{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// The device texture of a texture resource that can be drawn now, or null.
platform::gfx::ITexture* DrawableTexture(ISpriteTexture* texture, float time) {
  // A null resource gives null, so callers return E_HANDLE; otherwise the resource picks its
  // device texture for the given time.
  return texture != nullptr ? texture->SpriteTextureAt(time) : nullptr;
}

// A given source is copied as it is; with null, the whole of mip level 0 is used, so a 256x128
// texture gives {0, 0, 256, 128}. False only when the level's size cannot be read.
bool SourceOf(platform::gfx::ITexture* texture, const Rect* source, Rect& out) {
  if (source != nullptr) {
    out = *source;
    return true;
  }
  platform::gfx::SurfaceDesc desc;
  if (Failed(texture->GetLevelDesc(0, desc))) return false;
  out = Rect{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
  return true;
}

}  // namespace

// The device is looked up through graphic_ on every call rather than stored, so the manager
// follows a device that was created again; the graphic must outlive the manager.
CVLRenderManager::CVLRenderManager(CVLGraphic& graphic) : graphic_(graphic) {}

CVLRenderManager::~CVLRenderManager() {
  // Once detached, a font's last Release takes its own delete branch instead of calling back into
  // this freed manager.
  for (auto& [key, font] : fonts_) font->DetachFromManager();
}

HRESULT CVLRenderManager::CreateSprite() {
  platform::gfx::IDevice* device = Device();
  if (device == nullptr) return E_HANDLE;
  // Assigning a new batch destroys any batch made before.
  sprite_ = std::make_unique<platform::gfx::Sprite>(*device);
  // A new batch's transform is unknown, so the first draw sets the identity again.
  identityTransform_ = 0;
  return S_OK;
}

void CVLRenderManager::ReleaseSprite() {
  sprite_.reset();
}

bool CVLRenderManager::FontKey(const char* face, int32_t height, uint32_t weight, uint32_t italic,
                               std::string& key) {
  char buffer[kFontKeySize];
  // A null face prints as empty and any nonzero italic as 1, so face "X", height 12, weight 700,
  // italic 3 gives "X_12_700_1", the same key as italic 1.
  const int written = std::snprintf(buffer, sizeof buffer, "%s_%d_%u_%d", face != nullptr ? face : "", height,
                                    weight, italic != 0 ? 1 : 0);
  // A negative result is an encoding error and one at or above 64 means the text was cut; both are
  // refused so a truncated key can never name another font.
  if (written < 0 || static_cast<size_t>(written) >= sizeof buffer) return false;
  key.assign(buffer, static_cast<size_t>(written));
  return true;
}

CVLSpriteFont* CVLRenderManager::GetSpriteFont(const char* face, int32_t height, uint32_t weight,
                                               uint32_t italic) {
  // Clamping comes before the key, so heights 300 and 256 share the one font keyed with 256.
  height = std::clamp(height, -kMaxFontHeight, kMaxFontHeight);
  std::string key;
  if (!FontKey(face, height, weight, italic, key)) return nullptr;
  auto it = fonts_.find(key);
  if (it != fonts_.end()) {
    // On a hit the caller gets its own reference and must Release it.
    it->second->AddRef();
    return it->second;
  }
  platform::gfx::IDevice* device = Device();
  if (device == nullptr) return nullptr;
  // The font's starting count of 1 goes to the caller; the map holds a plain pointer and takes no
  // reference of its own.
  CVLSpriteFont* font = CVLSpriteFont::Create(this, *device, face, height, weight, italic, key);
  if (font == nullptr) return nullptr;
  // The font already keeps its own copy of the key, so the string can be moved into the map.
  fonts_.emplace(std::move(key), font);
  return font;
}

// Reached from CVLSpriteFont::Release when the count hits 0; null is ignored.
void CVLRenderManager::RemoveSpriteFont(CVLSpriteFont* font) {
  if (font == nullptr) return;
  auto it = fonts_.find(font->Key());
  // The entry is erased only when it points at this very font, so another font stored under the
  // same key stays.
  if (it != fonts_.end() && it->second == font) fonts_.erase(it);
  // Its glyphs may still wait in the batch (a window let its text go while
  // the UI is drawn): they are sent before the font's pages go with it.
  FlushSprites();
  delete font;
}

HRESULT CVLRenderManager::BeginSprites() {
  platform::gfx::IDevice* device = Device();
  if (sprite_ == nullptr || device == nullptr) return E_HANDLE;
  // All states are set on every begin, since the 3D drawing and FillRect change device state
  // between frames.
  for (const auto& [state, value] : kSpriteDeviceStates) device->SetRenderState(state, value);
  for (const auto& [type, value] : kSpriteStageStates) device->SetTextureStageState(0, type, value);
  // The transform left from an earlier batch is not trusted; the first draw sets it again.
  identityTransform_ = 0;
  return sprite_->Begin(kBatchFlags);
}

HRESULT CVLRenderManager::FlushSprites() {
  // Outside a begun batch this does nothing and succeeds, so FillRect, SetScissor and
  // RemoveSpriteFont may call it at any time.
  if (sprite_ == nullptr || !sprite_->Begun()) return S_OK;
  return sprite_->Flush();
}

HRESULT CVLRenderManager::EndSprites() {
  if (sprite_ == nullptr) return E_HANDLE;
  // Ending a batch that is not begun succeeds, so a second EndSprites does no harm.
  if (!sprite_->Begun()) return S_OK;
  return sprite_->End();
}

void CVLRenderManager::DropBatchedSprites() {
  // Without a batch there is nothing to drop.
  if (sprite_ != nullptr) sprite_->DropBatch();
}

// Needs a batch; each caller checks sprite_ first. After a stretched draw the flag is usually 0,
// so the next plain draw puts the identity back.
void CVLRenderManager::UseIdentityTransform() {
  if (identityTransform_ != 0) return;
  sprite_->SetTransform(platform::gfx::Matrix::Identity());
  identityTransform_ = 1;
}

HRESULT CVLRenderManager::DrawSprite(float time, const Rect* source, float x, float y, Color color,
                                     float depth, ISpriteTexture* texture) {
  if (sprite_ == nullptr) return E_HANDLE;
  platform::gfx::ITexture* image = DrawableTexture(texture, time);
  if (image == nullptr) return E_HANDLE;
  UseIdentityTransform();
  const platform::gfx::Vector3 position{x, y, depth};
  // A null source reaches the batch as null, which draws the whole image.
  return sprite_->Draw(image, source, nullptr, &position, color);
}

HRESULT CVLRenderManager::DrawSpriteStretched(float time, ISpriteTexture* texture, const Rect* source,
                                              const Rect& destination, Color color, float depth) {
  if (sprite_ == nullptr) return E_HANDLE;
  platform::gfx::ITexture* image = DrawableTexture(texture, time);
  if (image == nullptr) return E_HANDLE;
  // The source is resolved first so its size can be compared with the destination's.
  Rect src;
  if (!SourceOf(image, source, src)) return E_HANDLE;
  const int32_t sourceWidth = src.right - src.left;
  const int32_t sourceHeight = src.bottom - src.top;
  const int32_t width = destination.right - destination.left;
  const int32_t height = destination.bottom - destination.top;
  // Same size both ways: a plain draw is enough and no scale is set.
  if (width == sourceWidth && height == sourceHeight) {
    return DrawSprite(time, &src, static_cast<float>(destination.left), static_cast<float>(destination.top),
                      color, depth, texture);
  }
  // No scale maps an empty source onto anything.
  if (sourceWidth == 0 || sourceHeight == 0) return E_INVALIDARG;
  // A 64x32 source onto a 128x96 destination gives sx 2 and sy 3.
  const float sx = static_cast<float>(width) / static_cast<float>(sourceWidth);
  const float sy = static_cast<float>(height) / static_cast<float>(sourceHeight);
  const platform::gfx::Matrix scale = platform::gfx::Matrix::Scaling(sx, sy, 0.0f);
  platform::gfx::Matrix current;
  sprite_->GetTransform(current);
  // The transform is set only when it differs, so runs of the same stretch keep the batch's
  // transform as it is.
  if (!(current == scale)) sprite_->SetTransform(scale);
  // Records whether the batch now holds the identity, so later plain draws know whether to set it.
  identityTransform_ = scale.IsIdentity() ? 1 : 0;
  // The batch's transform also scales the position, so it is divided first: a destination left of
  // 100 with sx 2 is passed as 50 and comes out at 100.
  const platform::gfx::Vector3 position{static_cast<float>(destination.left) / sx,
                                        static_cast<float>(destination.top) / sy, depth};
  return sprite_->Draw(image, &src, nullptr, &position, color);
}

HRESULT CVLRenderManager::FillRect(Color color, const Rect& rect) {
  platform::gfx::IDevice* device = Device();
  if (device == nullptr) return E_HANDLE;
  // Sprites queued so far are drawn first, so they end up below the rectangle.
  FlushSprites();
  // Pixel centres lie on whole numbers: moving the corners back by half a
  // pixel covers exactly the pixels of [left, right) x [top, bottom).
  const auto corner = [color](int32_t x, int32_t y) {
    platform::gfx::TransformedVertex v;
    v.x = static_cast<float>(x) - 0.5f;
    v.y = static_cast<float>(y) - 0.5f;
    v.z = 0.5f;
    v.rhw = 1.0f;
    v.diffuse = color;
    return v;
  };
  // In triangle-strip order (top-left, top-right, bottom-left, bottom-right) the two triangles
  // share the diagonal and cover the whole quad.
  const platform::gfx::TransformedVertex quad[4] = {corner(rect.left, rect.top), corner(rect.right, rect.top),
                                                    corner(rect.left, rect.bottom),
                                                    corner(rect.right, rect.bottom)};
  // The diffuse colour alone; no texture is bound for the draw either.
  uint32_t saved[std::size(kFillStageStates)] = {};
  // Each stage state is read before it is changed, so the loop below puts back exactly what the
  // sprite drawing had set.
  for (size_t i = 0; i < std::size(kFillStageStates); ++i) {
    device->GetTextureStageState(0, kFillStageStates[i].first, saved[i]);
    device->SetTextureStageState(0, kFillStageStates[i].first, kFillStageStates[i].second);
  }
  platform::gfx::ITexture* bound = nullptr;
  // The bound texture is kept and bound again after the draw, so later draws find stage 0 as it
  // was.
  device->GetTexture(0, bound);
  device->SetTexture(0, nullptr);
  device->SetFVF(platform::gfx::kFvfTransformedTextured);
  // Two triangles from the strip, with the stride of one vertex. The result is kept until the
  // states have been restored, so a failed draw still puts them back.
  const HRESULT hr = device->DrawPrimitiveUP(platform::gfx::kPrimitiveTriangleStrip, 2, quad, sizeof quad[0]);
  device->SetTexture(0, bound);
  for (size_t i = 0; i < std::size(kFillStageStates); ++i) {
    device->SetTextureStageState(0, kFillStageStates[i].first, saved[i]);
  }
  return hr;
}

void CVLRenderManager::DrawFontText(CVLSpriteFont* font, const char16_t* text, int32_t count, Rect rect,
                                    uint32_t format, Color color) {
  // rect is a copy, so the draw call gets a pointer it may write through without touching the
  // caller's rectangle.
  font->DeviceFont()->DrawText(sprite_.get(), text, count, &rect, format, color);
}

HRESULT CVLRenderManager::DrawTextOutlined(CVLSpriteFont* font, const char16_t* text, int32_t count,
                                           const Rect& rect, uint32_t format, Color textColor,
                                           Color outlineColor, int32_t outlineWidth) {
  if (font == nullptr || font->DeviceFont() == nullptr) return E_HANDLE;
  // The batch may still hold a stretch scale, so the text is drawn under the identity.
  if (sprite_ != nullptr) UseIdentityTransform();
  // Plain text comes with width 0: its copies would all lie under the text
  // and only darken the anti-aliased fringe, at eight times the cost.
  if (outlineWidth != 0) {
    // The outline is queued before the text, so the text lies on top of it.
    font->DeviceFont()->DrawTextOutline(sprite_.get(), text, count, rect, format, outlineColor, outlineWidth);
  }
  DrawFontText(font, text, count, rect, format, textColor);
  return S_OK;
}

HRESULT CVLRenderManager::DrawTextShadowed(CVLSpriteFont* font, const char16_t* text, int32_t count,
                                           const Rect& rect, uint32_t format, Color textColor, int32_t dx,
                                           int32_t dy, Color shadowColor) {
  if (font == nullptr || font->DeviceFont() == nullptr) return E_HANDLE;
  if (sprite_ != nullptr) UseIdentityTransform();
  // The shadow is queued first and so lies below; at (0, 0) it would lie wholly under the text and
  // is skipped.
  if (dx != 0 || dy != 0) DrawFontText(font, text, count, Offset(rect, dx, dy), format, shadowColor);
  DrawFontText(font, text, count, rect, format, textColor);
  return S_OK;
}

HRESULT CVLRenderManager::SetScissor(const Rect* rect) {
  platform::gfx::IDevice* device = Device();
  if (device == nullptr) return E_HANDLE;
  // Sprites queued so far are clipped with the old rectangle, not the new one.
  FlushSprites();
  if (rect == nullptr) return device->SetRenderState(platform::gfx::kRsScissorTestEnable, 0);
  // The rectangle is set before the test is switched on; when setting it fails, the test is left
  // as it was.
  const HRESULT hr = device->SetScissorRect(*rect);
  if (Failed(hr)) return hr;
  return device->SetRenderState(platform::gfx::kRsScissorTestEnable, 1);
}

bool CVLRenderManager::GetScissor(Rect& rect) const {
  // Cleared first, so without a device the caller gets an empty rectangle along with false.
  rect = Rect{};
  platform::gfx::IDevice* device = Device();
  if (device == nullptr) return false;
  uint32_t on = 0;
  device->GetRenderState(platform::gfx::kRsScissorTestEnable, on);
  // The rectangle is read even while the test is off; the result tells whether it applies.
  device->GetScissorRect(rect);
  return on != 0;
}

HRESULT CVLRenderManager::OnLostDevice() {
  // Each font and the batch are told in turn that the device is lost, before the device is reset.
  for (auto& [key, font] : fonts_) font->OnLostDevice();
  if (sprite_ != nullptr) sprite_->OnLostDevice();
  return S_OK;
}

HRESULT CVLRenderManager::OnResetDevice() {
  // Fonts and the batch are told in the same order as at loss.
  for (auto& [key, font] : fonts_) font->OnResetDevice();
  if (sprite_ != nullptr) sprite_->OnResetDevice();
  // A reset device has its default states and transform back.
  identityTransform_ = 0;
  return S_OK;
}

}  // namespace VL3D
