/*
 * Helpers for drawing a control's offscreen picture: the source rectangle and the alpha-only tint.
 */
#include "engine/ui/widgets/render_to_texture/offscreen_image.h"

namespace VL3D::UI {

platform::gfx::Rect PictureSource(const ::UI::CVLOffscreenTarget& surface) {
  if (!surface.HasTarget()) return {};
  return {0, 0, static_cast<int32_t>(surface.Target()->Width()),
          static_cast<int32_t>(surface.Target()->Height())};
}

platform::gfx::Color PictureTint(float alpha) {
  const float clamped = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
  // Alpha goes in the top byte and the colour bytes stay white; for example, 0.5 gives 127.5,
  // which truncates to 127 (0x7F).
  return (static_cast<platform::gfx::Color>(clamped * 255.0f) << 24) | 0x00FFFFFFu;
}

}  // namespace VL3D::UI
