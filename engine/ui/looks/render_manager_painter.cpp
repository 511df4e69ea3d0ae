/*
 * Forwards each painter call to the render manager: images through its sprite calls with the
 * sprite taken from the texture wrapper, and text through its outlined and shadowed text calls.
 * Fills and clipping go through its fill and scissor calls. The painter keeps no state of its own
 * beyond the manager reference.
 */
#include "engine/gfx/render_manager.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"

namespace VL3D::UI {

void RenderManagerPainter::DrawImage(IUiTexture& texture, float time, const platform::gfx::Rect& source,
                                     int32_t x, int32_t y, Color color) {
  // Integer positions are converted to float for the sprite call, and the sprite comes from the
  // texture wrapper.
  manager_.DrawSprite(time, &source, static_cast<float>(x), static_cast<float>(y), color, 0.0f,
                      texture.Sprite());
}

void RenderManagerPainter::DrawImageStretched(IUiTexture& texture, float time,
                                              const platform::gfx::Rect& source,
                                              const platform::gfx::Rect& destination, Color color) {
  // The argument order differs from DrawSprite: the sprite comes before the source here.
  manager_.DrawSpriteStretched(time, texture.Sprite(), &source, destination, color, 0.0f);
}

HRESULT RenderManagerPainter::DrawTextOutlined(CVLSpriteFont* font, const char16_t* text, int32_t count,
                                               const platform::gfx::Rect& rect, uint32_t format,
                                               Color textColor, Color outlineColor, int32_t outlineWidth) {
  return manager_.DrawTextOutlined(font, text, count, rect, format, textColor, outlineColor, outlineWidth);
}

HRESULT RenderManagerPainter::DrawTextShadowed(CVLSpriteFont* font, const char16_t* text, int32_t count,
                                               const platform::gfx::Rect& rect, uint32_t format,
                                               Color textColor, int32_t dx, int32_t dy, Color shadowColor) {
  return manager_.DrawTextShadowed(font, text, count, rect, format, textColor, dx, dy, shadowColor);
}

void RenderManagerPainter::FillRect(const platform::gfx::Rect& rect, Color color) {
  manager_.FillRect(color, rect);
}

bool RenderManagerPainter::GetClip(platform::gfx::Rect& rect) {
  // Clipping is the manager's scissor: true when it is on, with its rectangle written out.
  return manager_.GetScissor(rect);
}

void RenderManagerPainter::SetClip(const platform::gfx::Rect* rect) {
  manager_.SetScissor(rect);
}

}  // namespace VL3D::UI
