// The orbit-and-follow camera: a focus point (free, or a followed model),
// an orbit offset turned by yaw and pitch, an eye that follows its target
// on a spring, the view and projection and the six frustum planes. A ray
// from the look-at point to the eye keeps walls from coming between them.
// As an input receiver it turns the arrow keys, right-button drags and the
// wheel into movement, orbit and zoom. Game thread only.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/camera/scene_math.h"
#include "engine/input/input_receiver.h"
#include "engine/math/matrix.h"
#include "platform/gfx/types.h"

namespace VL3D {

class CVLModel;
class CVLPhysicsWorld;

class CVLCamera : public InputReceiver {
 public:
  // Casts from -> to; 1 with the closest hit point written.
  using RayCaster = std::function<int32_t(const Vector3& from, const Vector3& to, Vector3* hit)>;

  // Longest spring step; longer frames are taken in substeps of this.
  static constexpr float kSpringStep = 1.0f / 120.0f;
  // Frame time the spring takes at most (a stalled frame does not fling the eye).
  static constexpr float kSpringMaxTime = 1.0f;

  CVLCamera();

  void Update(float dt);
  void Reset();
  void SnapToTarget();
  void AddOrbitAngles(float dYaw, float dPitch);
  void AlignYawToTarget(int32_t flag);
  void Zoom(float amount);
  int32_t IsSphereInFrustum(const Vector3& centre, float radius) const;
  // Projects with the viewport, the camera's projection and view.
  void WorldToScreen(Vector3* point, const platform::gfx::Viewport& viewport) const;
  void GetPickRay(int32_t x, int32_t y, uint32_t width, uint32_t height, Vector3* origin,
                  Vector3* direction) const;

  void OnKeyboardEvent(const KeyStates& keys, uint32_t keyCode, bool pressed, uint32_t timeStamp,
                       uint32_t sequence) override;
  void OnMouseEvent(const ButtonStates& buttons, MouseEventKind kind, int32_t data, int32_t x, int32_t y,
                    uint32_t timeStamp, uint32_t sequence) override;

  // The wall ray: a physics world's camera-ray layer, or any caster.
  void SetPhysicsWorld(const CVLPhysicsWorld* world);
  void SetRayCaster(RayCaster caster) { rayCaster_ = std::move(caster); }

  const Matrix& View() const { return view_; }
  const Matrix& Projection() const { return projection_; }
  const Plane* FrustumPlanes() const { return planes_; }
  Vector3 Eye() const { return eye_; }
  Vector3 EyeTarget() const { return eyeTarget_; }
  Vector3 LookAt() const { return lookAt_; }
  Vector3 OrbitOffset() const { return orbitOffset_; }
  Vector3 OrbitOffsetTarget() const { return orbitOffsetTarget_; }
  float Yaw() const { return yaw_; }
  float Pitch() const { return pitch_; }
  int32_t ViewChanged() const { return viewChanged_; }

  // Settings and state the owner sets directly.
  int32_t followFacing = 0;
  Vector3 focus;
  Vector3 facing{0.0f, 0.0f, 1.0f};
  Vector3 up{0.0f, 1.0f, 0.0f};
  Vector3 lookOffset;
  float aspect = 1.0f;
  float fieldOfView = 0.7853982f;
  float zNear = 8.0f;
  float zFar = 5000.0f;
  float zoomLimit = 800.0f;
  float movementBound = -1.0f;
  float rotationSpeed = 0.3f;
  float zoomSpeed = 0.1f;
  Vector3 defaultOffset{0.0f, 150.0f, -550.0f};
  float stiffness = 1800.0f;
  float damping = 500.0f;
  float mass = 60.0f;
  int32_t springOn = 1;
  int32_t rotationEnabled = 1;
  int32_t snapPending = 0;
  Vector3 snapEye;
  int32_t moveFlag = 0;
  int32_t strafeFlag = 0;
  int32_t turnFlag = 0;
  int32_t verticalMode = 1;
  CVLModel* followed = nullptr;
  Vector3 followOffset;
  int32_t collisionOn = 0;
  float baseYaw = 0.0f;
  float basePitch = 0.0f;
  float yawAccumulator = 0.0f;
  float pitchAccumulator = 0.0f;
  Vector3 eyeVelocity;

  void SetOrbitOffsetTarget(const Vector3& target) { orbitOffsetTarget_ = target; }
  void SetOrbitOffset(const Vector3& offset) { orbitOffset_ = offset; }
  void SetYaw(float yaw) { yaw_ = yaw; }
  void SetPitch(float pitch) { pitch_ = pitch; }
  void SetEye(const Vector3& eye) { eye_ = eye; }

 private:
  void MoveFocus(float dt);
  void BuildFrame();
  void StepSpring(float dt);
  void CollideEye();
  void BuildMatrices();

  Vector3 viewUp_{0.0f, 1.0f, 0.0f};
  Vector3 right_{1.0f, 0.0f, 0.0f};
  Vector3 turnedFacing_{0.0f, 0.0f, 1.0f};
  Vector3 eyeTarget_;
  Vector3 lookAt_;
  Matrix orbitFrame_;
  Matrix view_;
  Matrix projection_;
  Plane planes_[6];
  int32_t viewChanged_ = 1;
  Vector3 eye_;
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
  Vector3 orbitOffsetTarget_{0.0f, 150.0f, -550.0f};
  Vector3 orbitOffset_{0.0f, 150.0f, -550.0f};
  RayCaster rayCaster_;
};

}  // namespace VL3D
