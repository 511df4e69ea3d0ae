/*
 * Shared handling of a 3D control's offscreen surface. It adds the control to the host's offscreen
 * render list or removes it, and it rebuilds the surface at the control's window size and hands
 * the surface's aspect to the camera. It also draws the resulting picture at the control's top
 * left. Both MakeControlSurface overloads release the old surface before anything else.
 */
#include "engine/ui/widgets/render_to_texture/control_surface.h"

#include "engine/ui/widgets/render_to_texture/offscreen_image.h"

namespace VL3D::UI {

namespace gfx = platform::gfx;

void ListForOffscreenRendering(CVLWnd& control, bool on) {
  CVLUiHost* host = control.Host();
  if (host == nullptr) return;
  // Joining always goes ahead; only leaving is skipped, for a control the host no longer counts as
  // live.
  if (!on && !host->IsLive(&control)) return;
  host->SetOffscreenRendering(control, on);
}

HRESULT MakeControlSurface(gfx::IDevice& device, const CVLWnd& control, ::UI::CVLOffscreenTarget& surface,
                           CVLCamera& camera, bool& hasPicture) {
  surface.Release();
  // This is cleared before any check, so a failed remake never shows the old picture.
  hasPicture = false;
  if (control.Width() <= 0 || control.Height() <= 0) return gfx::kInvalidCall;
  const HRESULT hr = surface.Prepare(device, static_cast<uint32_t>(control.Width()),
                                     static_cast<uint32_t>(control.Height()));
  if (Failed(hr)) return hr;
  // The camera takes the surface's aspect only after a successful prepare.
  camera.aspect = surface.Aspect();
  return S_OK;
}

HRESULT MakeControlSurface(IUiResources* resources, const CVLWnd& control, ::UI::CVLOffscreenTarget& surface,
                           CVLCamera& camera, bool& hasPicture) {
  gfx::IDevice* device = resources != nullptr ? resources->Device() : nullptr;
  if (device == nullptr) {
    surface.Release();
    return gfx::kInvalidCall;
  }
  return MakeControlSurface(*device, control, surface, camera, hasPicture);
}

void DrawControlPicture(IUiPainter& painter, const CVLWnd& control, IUiTexture& image,
                        const ::UI::CVLOffscreenTarget& surface) {
  // The source is the whole surface, and the destination is the window rectangle's top-left
  // corner.
  painter.DrawImage(image, 0.0f, PictureSource(surface), control.WindowRect().left, control.WindowRect().top,
                    PictureTint(control.EffectiveAlpha()));
}

}  // namespace VL3D::UI
