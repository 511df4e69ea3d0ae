// The camera of a 3D control: looking along +z at its focus point from an
// orbit offset, with the projection of the control's surface. Scripts read
// and write seven values: the focus point, the orbit offset and the far
// clip distance.
#pragma once
#include <cstdint>

#include "engine/camera/camera.h"

namespace VL3D::UI {

struct ControlCameraParams {
  Vector3 focus;
  Vector3 offset;
  float farDistance = 0.0f;
};

// Width over height; 1 for an empty or inverted size.
float ControlAspect(int32_t width, int32_t height);

// The controls' start: focus (0, 0, 0) facing +z with y up, orbit offset
// (0, 0, -25), the given far distance and aspect. The eye follows its
// target without the spring, so a script's camera shows at once.
void SetUpControlCamera(CVLCamera& camera, float aspect, float farDistance);

ControlCameraParams GetControlCamera(const CVLCamera& camera);
// Refused (false, camera unchanged) for values that are not finite, a zero
// offset (no view direction) or a far distance not beyond the near one (the
// projection would divide by zero).
bool SetControlCamera(CVLCamera& camera, const ControlCameraParams& params);
// Field of view in radians, strictly between 0 and pi; false otherwise.
bool SetControlFieldOfView(CVLCamera& camera, float radians);

}  // namespace VL3D::UI
