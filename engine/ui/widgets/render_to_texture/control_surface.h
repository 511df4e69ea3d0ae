// The offscreen surface round the 3D controls share: joining and leaving
// the host's render list, making the surface at the control's size, and
// putting its picture on screen.
#pragma once
#include "engine/camera/camera.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/offscreen/offscreen_target.h"
#include "engine/ui/window/window.h"
#include "platform/gfx/device.h"

namespace VL3D::UI {

// Puts the control in the host's render list, or takes it out. A dying
// control has left the owner's lists already, and the owner may be going
// too, so it is taken out only while it lives.
void ListForOffscreenRendering(CVLWnd& control, bool on);

// Lets go of the old surface and picture, makes the surface at the
// control's size and gives the camera its aspect: the device's code, or
// kInvalidCall for an empty size. Without a device (no resources, or
// resources without one) the surface is let go of and nothing is made.
HRESULT MakeControlSurface(platform::gfx::IDevice& device, const CVLWnd& control,
                           ::UI::CVLOffscreenTarget& surface, CVLCamera& camera, bool& hasPicture);
HRESULT MakeControlSurface(IUiResources* resources, const CVLWnd& control, ::UI::CVLOffscreenTarget& surface,
                           CVLCamera& camera, bool& hasPicture);

// The surface's picture at the control's top left, tinted with its alpha.
void DrawControlPicture(IUiPainter& painter, const CVLWnd& control, IUiTexture& image,
                        const ::UI::CVLOffscreenTarget& surface);

}  // namespace VL3D::UI
