// The sprite target windows draw on. RenderManagerPainter draws through the
// render manager's sprite batch and fonts; tests record the calls.
#pragma once
#include <cstdint>

#include "platform/core/result.h"
#include "platform/gfx/types.h"

namespace VL3D {
class CVLRenderManager;
class CVLSpriteFont;
}  // namespace VL3D

namespace VL3D::UI {

class IUiTexture;
using Color = platform::gfx::Color;

class IUiPainter {
 public:
  virtual ~IUiPainter() = default;
  // The source rectangle unscaled with its top-left corner at (x, y).
  virtual void DrawImage(IUiTexture& texture, float time, const platform::gfx::Rect& source, int32_t x,
                         int32_t y, Color color) = 0;
  // The source rectangle scaled onto the destination.
  virtual void DrawImageStretched(IUiTexture& texture, float time, const platform::gfx::Rect& source,
                                  const platform::gfx::Rect& destination, Color color) = 0;
  virtual HRESULT DrawTextOutlined(CVLSpriteFont* font, const char16_t* text, int32_t count,
                                   const platform::gfx::Rect& rect, uint32_t format, Color textColor,
                                   Color outlineColor, int32_t outlineWidth) = 0;
  virtual HRESULT DrawTextShadowed(CVLSpriteFont* font, const char16_t* text, int32_t count,
                                   const platform::gfx::Rect& rect, uint32_t format, Color textColor,
                                   int32_t dx, int32_t dy, Color shadowColor) = 0;
  // A solid rectangle (selections, carets, link backgrounds); painters that
  // cannot fill draw nothing.
  virtual void FillRect(const platform::gfx::Rect& rect, Color color) {}
  // Clipping of what is drawn next: whether it is on and its rectangle, and
  // setting it (null switches it off). Earlier draws are finished first.
  // Painters that cannot clip report it off and ignore the setting.
  virtual bool GetClip(platform::gfx::Rect& rect) {
    rect = {};
    return false;
  }
  virtual void SetClip(const platform::gfx::Rect* rect) {}
};

class RenderManagerPainter final : public IUiPainter {
 public:
  explicit RenderManagerPainter(CVLRenderManager& manager) : manager_(manager) {}
  void DrawImage(IUiTexture& texture, float time, const platform::gfx::Rect& source, int32_t x, int32_t y,
                 Color color) override;
  void DrawImageStretched(IUiTexture& texture, float time, const platform::gfx::Rect& source,
                          const platform::gfx::Rect& destination, Color color) override;
  HRESULT DrawTextOutlined(CVLSpriteFont* font, const char16_t* text, int32_t count,
                           const platform::gfx::Rect& rect, uint32_t format, Color textColor,
                           Color outlineColor, int32_t outlineWidth) override;
  HRESULT DrawTextShadowed(CVLSpriteFont* font, const char16_t* text, int32_t count,
                           const platform::gfx::Rect& rect, uint32_t format, Color textColor, int32_t dx,
                           int32_t dy, Color shadowColor) override;
  void FillRect(const platform::gfx::Rect& rect, Color color) override;
  bool GetClip(platform::gfx::Rect& rect) override;
  void SetClip(const platform::gfx::Rect* rect) override;

 private:
  CVLRenderManager& manager_;
};

}  // namespace VL3D::UI
