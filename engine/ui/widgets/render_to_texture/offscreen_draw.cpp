/*
 * Brackets one offscreen drawing pass. The constructor begins the surface, snapshots device state
 * and the view and projection, clears, opens a scene if none is open, and installs the camera's
 * matrices. Finish, or the destructor, undoes this.
 */
#include "engine/ui/widgets/render_to_texture/offscreen_draw.h"

#include <cstring>

#include "platform/gfx/fixed_function.h"

namespace VL3D::UI {

namespace gfx = platform::gfx;

gfx::Matrix ToDeviceMatrix(const Matrix& m) {
  gfx::Matrix out;
  // Copies all 4x4 elements as bytes, so the element order carries over unchanged.
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

OffscreenDraw::OffscreenDraw(gfx::IDevice& device, ::UI::CVLOffscreenTarget& surface, gfx::Color clear,
                             const CVLCamera& camera)
    : device_(device), surface_(surface) {
  // If the surface cannot begin, the device is left untouched and Ok() stays false.
  if (Failed(surface_.Begin(device_))) return;
  begun_ = true;
  states_ = std::make_unique<DeviceStateSnapshot>(device_);
  device_.GetTransform(gfx::kTsView, keptView_);
  device_.GetTransform(gfx::kTsProjection, keptProjection_);
  device_.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, clear, 1.0f, 0);
  // The frame's own scene may be open: a second begin would fail, and
  // ending it here would end the frame's.
  ownScene_ = device_.BeginScene() == S_OK;
  device_.SetTransform(gfx::kTsProjection, ToDeviceMatrix(camera.Projection()));
  device_.SetTransform(gfx::kTsView, ToDeviceMatrix(camera.View()));
}

OffscreenDraw::~OffscreenDraw() {
  Finish();
}

bool OffscreenDraw::Finish() {
  if (!begun_) return false;
  // This is cleared first, so the destructor's call after an explicit Finish does nothing.
  begun_ = false;
  if (ownScene_) device_.EndScene();
  ownScene_ = false;
  device_.SetTransform(gfx::kTsView, keptView_);
  device_.SetTransform(gfx::kTsProjection, keptProjection_);
  // The snapshot restores its states before the surface ends.
  states_.reset();
  surface_.End(device_);
  return true;
}

}  // namespace VL3D::UI
