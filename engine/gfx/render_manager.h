// The 2D drawing of the UI over the 3D scene: one sprite batch per frame,
// textures drawn plain or stretched, solid rectangles, text with an outline
// or a drop shadow, and the scissor test the scrolling views clip with. It
// also keeps the shared sprite fonts by key ("face_height_weight_italic").
// Game thread only.
//
// Use, once per frame:
//   manager.BeginSprites();
//   ... DrawSprite / DrawSpriteStretched / FillRect / DrawTextOutlined ...
//   manager.EndSprites();
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/name_map_hash.h"
#include "engine/gfx/graphic.h"
#include "engine/gfx/sprite_font.h"
#include "engine/gfx/sprite_texture.h"
#include "engine/object/base_object.h"
#include "platform/gfx/sprite.h"

namespace VL3D {

class CVLRenderManager : public CVLBaseObject {
 public:
  // The batch begins with alpha blending, keeps no state and takes no
  // references to textures.
  static constexpr uint32_t kBatchFlags = 0x111;
  static constexpr size_t kFontKeySize = 64;
  // Font heights from scripts, layouts and markup are held to +-this: UI
  // text never needs more, and every new font rasterises its preloaded
  // glyphs at its height (at 2,048 pixels that alone is hundreds of MB).
  static constexpr int32_t kMaxFontHeight = 256;

  explicit CVLRenderManager(CVLGraphic& graphic);
  // Frees the map. Fonts still referenced are not released: they stay with
  // their holders and delete themselves at their last release.
  ~CVLRenderManager() override;

  // Makes the sprite batch on the current device; E_HANDLE without one.
  HRESULT CreateSprite();
  // Drops the batch (before the device goes).
  void ReleaseSprite();
  platform::gfx::Sprite* Sprite() const { return sprite_.get(); }

  // The shared font for the parameters (italic counts as 0 or 1, the height
  // is held to +-kMaxFontHeight), its count raised; null when the key does
  // not fit or the font cannot be made.
  CVLSpriteFont* GetSpriteFont(const char* face, int32_t height, uint32_t weight = 400, uint32_t italic = 0);
  // Takes the font's entry out of the map and deletes the font.
  void RemoveSpriteFont(CVLSpriteFont* font);
  size_t FontCount() const { return fonts_.size(); }
  // The key of the parameters; false when it does not fit 64 characters.
  static bool FontKey(const char* face, int32_t height, uint32_t weight, uint32_t italic, std::string& key);

  // E_HANDLE without a batch. Sets the device for 2D drawing and begins.
  HRESULT BeginSprites();
  HRESULT FlushSprites();
  HRESULT EndSprites();
  // Drops what the batch holds (device loss and reset).
  void DropBatchedSprites();

  // source null: the whole image. E_HANDLE when the texture is missing, not
  // loaded or has no device texture.
  HRESULT DrawSprite(float time, const platform::gfx::Rect* source, float x, float y,
                     platform::gfx::Color color, float depth, ISpriteTexture* texture);
  // Scales the source onto the destination. A source without width or
  // height draws nothing (E_INVALIDARG).
  HRESULT DrawSpriteStretched(float time, ISpriteTexture* texture, const platform::gfx::Rect* source,
                              const platform::gfx::Rect& destination, platform::gfx::Color color,
                              float depth);
  // Covers exactly [left, right) x [top, bottom); earlier sprites stay below.
  HRESULT FillRect(platform::gfx::Color color, const platform::gfx::Rect& rect);
  // The text in eight copies moved by the outline width (drawn as one
  // outline per glyph), then itself; at width 0 only the text.
  HRESULT DrawTextOutlined(CVLSpriteFont* font, const char16_t* text, int32_t count,
                           const platform::gfx::Rect& rect, uint32_t format, platform::gfx::Color textColor,
                           platform::gfx::Color outlineColor, int32_t outlineWidth);
  HRESULT DrawTextShadowed(CVLSpriteFont* font, const char16_t* text, int32_t count,
                           const platform::gfx::Rect& rect, uint32_t format, platform::gfx::Color textColor,
                           int32_t dx, int32_t dy, platform::gfx::Color shadowColor);

  // Flushes the batch, then clips to rect (null switches clipping off).
  HRESULT SetScissor(const platform::gfx::Rect* rect);
  // Whether clipping is on, and its rectangle.
  bool GetScissor(platform::gfx::Rect& rect) const;

  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;

  bool IdentityTransformKnown() const { return identityTransform_ != 0; }
  // The device's states were set anew: the batch transform is set again
  // before the next draw.
  void ForgetTransform() { identityTransform_ = 0; }
  // The graphic's device; null while it has none.
  platform::gfx::IDevice* Device() const { return graphic_.Device(); }

 private:
  void UseIdentityTransform();
  void DrawFontText(CVLSpriteFont* font, const char16_t* text, int32_t count, platform::gfx::Rect rect,
                    uint32_t format, platform::gfx::Color color);

  uint32_t identityTransform_ = 0;
  std::unique_ptr<platform::gfx::Sprite> sprite_;
  std::unordered_map<std::string, CVLSpriteFont*, NameMapHasher> fonts_;
  CVLGraphic& graphic_;
};

}  // namespace VL3D
