// One offscreen picture of a 3D control: the control's surface becomes the
// device's target and is cleared, a scene is begun when none is open, and
// the camera's view and projection are set. Ending puts back the target,
// the view and projection and the device states the drawing may touch
// (device_state_snapshot.h), so the frame around it goes on as before.
#pragma once
#include <memory>

#include "engine/camera/camera.h"
#include "engine/ui/offscreen/offscreen_target.h"
#include "engine/ui/widgets/render_to_texture/device_state_snapshot.h"

namespace VL3D::UI {

class OffscreenDraw {
 public:
  // Begins at once; Ok() tells whether drawing goes into the surface.
  OffscreenDraw(platform::gfx::IDevice& device, ::UI::CVLOffscreenTarget& surface, platform::gfx::Color clear,
                const CVLCamera& camera);
  // Ends the scene (only the one begun here) and puts the device back.
  ~OffscreenDraw();
  OffscreenDraw(const OffscreenDraw&) = delete;
  OffscreenDraw& operator=(const OffscreenDraw&) = delete;

  bool Ok() const { return begun_; }
  // Ends early; true when the picture is complete.
  bool Finish();

 private:
  platform::gfx::IDevice& device_;
  ::UI::CVLOffscreenTarget& surface_;
  std::unique_ptr<DeviceStateSnapshot> states_;
  platform::gfx::Matrix keptView_;
  platform::gfx::Matrix keptProjection_;
  bool begun_ = false;
  bool ownScene_ = false;
};

platform::gfx::Matrix ToDeviceMatrix(const Matrix& m);

}  // namespace VL3D::UI
