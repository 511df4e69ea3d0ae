/*
 * Sets up and edits the camera of a 3D control. SetUpControlCamera gives the fixed start, and
 * GetControlCamera and SetControlCamera carry the focus, orbit offset and far distance to and from
 * scripts. SetControlFieldOfView checks an angle before storing it. The setters validate
 * everything first, so a refused call leaves the camera untouched.
 */
#include "engine/ui/widgets/render_to_texture/control_camera.h"

#include <cmath>

namespace VL3D::UI {

namespace {

constexpr float kPi = 3.14159265358979f;

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

float ControlAspect(int32_t width, int32_t height) {
  // For example, 0 by 100 or -5 by 10 gives 1 rather than 0 or a negative aspect.
  if (width <= 0 || height <= 0) return 1.0f;
  return static_cast<float>(width) / static_cast<float>(height);
}

void SetUpControlCamera(CVLCamera& camera, float aspect, float farDistance) {
  camera.aspect = aspect;
  camera.focus = {0.0f, 0.0f, 0.0f};
  camera.facing = {0.0f, 0.0f, 1.0f};
  camera.up = {0.0f, 1.0f, 0.0f};
  camera.zFar = farDistance;
  camera.springOn = 0;
  const Vector3 offset{0.0f, 0.0f, -25.0f};
  camera.defaultOffset = offset;
  // Both the target and the current offset are set, so the eye starts in place without travelling,
  // and Update(0) builds the view at once.
  camera.SetOrbitOffsetTarget(offset);
  camera.SetOrbitOffset(offset);
  camera.Update(0.0f);
}

ControlCameraParams GetControlCamera(const CVLCamera& camera) {
  return {camera.focus, camera.OrbitOffsetTarget(), camera.zFar};
}

bool SetControlCamera(CVLCamera& camera, const ControlCameraParams& params) {
  if (!Finite(params.focus) || !Finite(params.offset) || !std::isfinite(params.farDistance)) return false;
  // The negated comparison also refuses a far distance equal to the near one.
  if (!(params.farDistance > camera.zNear)) return false;
  // The eye on its focus point has no view direction.
  if (Vec3Length(params.offset) == 0.0f) return false;
  camera.focus = params.focus;
  camera.defaultOffset = params.offset;
  camera.SetOrbitOffsetTarget(params.offset);
  camera.SetOrbitOffset(params.offset);
  camera.zFar = params.farDistance;
  return true;
}

bool SetControlFieldOfView(CVLCamera& camera, float radians) {
  // The negated form also refuses NaN, since every comparison with it is false.
  if (!(radians > 0.0f && radians < kPi)) return false;
  camera.fieldOfView = radians;
  return true;
}

}  // namespace VL3D::UI
