/*
 * Update runs the camera once per frame in a fixed order. It moves the focus, turns the yaw, eases
 * the orbit offset, builds the turned frame and the eye target, steps the spring, applies a
 * pending snap, pulls the eye out of walls, then rebuilds the view, the projection and the frustum
 * planes. The input handlers only set flags, accumulators and base angles. Update reads them on
 * its next run, so input takes effect one frame later.
 */
#include "engine/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/model/instance/model.h"
#include "engine/physics/physics_world.h"

namespace VL3D {

namespace {

constexpr float kMoveSpeed = 240.0f;
// Turns accumulated mouse or key units into radians together with rotationSpeed: 100 units at
// speed 0.3 give 100 x 0.3 x 0.02 = 0.6 rad.
constexpr float kAngleFactor = 0.02f;
// A mouse pitch at or beyond ±1.3 rad is refused, which keeps the eye short of straight above or
// below the focus.
constexpr float kPitchLimit = 1.3f;
constexpr float kYawReturnSpeed = 3.0f;
constexpr float kOffsetEasing = 0.1f;
// Distance the eye is set back from a wall hit, towards the look-at point.
constexpr float kWallMargin = 3.0f;
constexpr float kPi = 3.14159265f;

constexpr uint32_t kKeyUp = 200;
constexpr uint32_t kKeyDown = 208;
constexpr uint32_t kKeyLeft = 203;
constexpr uint32_t kKeyRight = 205;

Matrix AxisRotation(const Vector3& axis, float angle) {
  return MatrixRotationQuaternion(QuaternionRotationAxis(axis, angle));
}

}  // namespace

// The eye starts at the origin; with the spring on it travels out to its
// target over the first updates.
CVLCamera::CVLCamera() {
  BuildFrame();
  BuildMatrices();
  viewChanged_ = 1;
}

void CVLCamera::SetPhysicsWorld(const CVLPhysicsWorld* world) {
  // A null world empties the caster, and CollideEye then does nothing whatever collisionOn says.
  if (world == nullptr) {
    rayCaster_ = nullptr;
    return;
  }
  // Only the raw pointer is captured, so the world must outlive the camera or be replaced before
  // it goes away.
  rayCaster_ = [world](const Vector3& from, const Vector3& to, Vector3* hit) {
    return world->CastRay(from, to, hit);
  };
}

void CVLCamera::Update(float dt) {
  // With dt 0 the spring takes one step of length 0 and the focus does not move, so a bad frame
  // time freezes motion instead of spreading NaN.
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  MoveFocus(dt);
  // Key turning adds one unit per update, not per second: at the default speed each update turns
  // 0.3 x 0.02 = 0.006 rad.
  if (turnFlag == 3 || turnFlag == 4) {
    yawAccumulator += turnFlag == 3 ? 1.0f : -1.0f;
    yaw_ = rotationSpeed * kAngleFactor * yawAccumulator + baseYaw;
  }
  if (followFacing && followed != nullptr) {
    // The yaw returns to 0 at 3 rad/s, which is 0.05 rad at 60 fps, and stops at 0 instead of
    // overshooting.
    const float step = kYawReturnSpeed * dt;
    yaw_ = yaw_ > 0.0f ? std::max(0.0f, yaw_ - step) : std::min(0.0f, yaw_ + step);
  }
  // Closes 10% of the remaining gap on each update, independent of dt.
  orbitOffset_ = orbitOffset_ + (orbitOffsetTarget_ - orbitOffset_) * kOffsetEasing;
  BuildFrame();
  StepSpring(dt);
  // Applied after the spring so the snap wins for this frame. Wall collision still runs on it
  // afterwards.
  if (snapPending) {
    eye_ = snapEye;
    snapPending = 0;
  }
  CollideEye();
  BuildMatrices();
}

void CVLCamera::MoveFocus(float dt) {
  if (followed != nullptr) {
    // A followed model overrides keyboard movement entirely.
    focus = followed->Position() + followOffset;
    if (followFacing) facing = followed->Facing();
    up = followed->Up();
    return;
  }
  if (moveFlag == 0 && strafeFlag == 0) return;
  // At 60 fps the focus moves 240 / 60 = 4 units per update.
  const float d = dt * kMoveSpeed;
  if (moveFlag == 1 || moveFlag == 2) {
    const float sign = moveFlag == 1 ? 1.0f : -1.0f;
    if (verticalMode) {
      focus.y += sign * d;
    } else {
      // This uses the turned facing from the previous BuildFrame, because BuildFrame runs after
      // MoveFocus in Update.
      focus.x += sign * d * turnedFacing_.x;
      focus.z += sign * d * turnedFacing_.z;
    }
  }
  if (strafeFlag == 3 || strafeFlag == 4) {
    // Sideways to the view: the right vector of the frame after yaw and pitch.
    focus = focus + right_ * (strafeFlag == 3 ? d : -d);
  }
  // The default of -1, or any value up to 0, turns the bound off.
  if (movementBound > 0.0f) {
    focus.x = std::clamp(focus.x, -movementBound, movementBound);
    focus.y = std::clamp(focus.y, -movementBound, movementBound);
    focus.z = std::clamp(focus.z, -movementBound, movementBound);
  }
}

void CVLCamera::BuildFrame() {
  Vector3 f = facing;
  Vector3 u = up;
  right_ = Vec3Cross(f, u);
  // Yaw turns about up, then pitch turns about the side axis of the yawed facing. This keeps pitch
  // relative to where the camera now looks.
  if (yaw_ != 0.0f || pitch_ != 0.0f) {
    const Matrix turnYaw = AxisRotation(u, yaw_);
    f = Vec3TransformNormal(f, turnYaw);
    const Vector3 side = Vec3Normalize(Vec3Cross(f, u));
    const Matrix turnPitch = AxisRotation(side, pitch_);
    f = Vec3Normalize(Vec3TransformNormal(f, turnPitch));
    u = Vec3Normalize(Vec3TransformNormal(u, turnPitch));
    right_ = Vec3Normalize(Vec3Cross(f, u));
  }
  turnedFacing_ = f;
  viewUp_ = u;
  orbitFrame_ = Matrix{};
  // The rows are -right, up and forward, so an offset maps to left, up and forward. The default
  // {0, 150, -550} puts the eye 150 units up and 550 units behind the focus.
  const Vector3 rows[3] = {right_ * -1.0f, u, f};
  for (int r = 0; r < 3; ++r) {
    orbitFrame_.m[r][0] = rows[r].x;
    orbitFrame_.m[r][1] = rows[r].y;
    orbitFrame_.m[r][2] = rows[r].z;
  }
  eyeTarget_ = focus + Vec3TransformNormal(orbitOffset_, orbitFrame_);
  lookAt_ = focus + Vec3TransformNormal(lookOffset, orbitFrame_);
}

void CVLCamera::StepSpring(float dt) {
  if (!springOn) {
    eye_ = eyeTarget_;
    eyeVelocity = {};
    return;
  }
  // Explicit steps are stable only while short: a long frame is taken in
  // substeps, and a stalled one only up to a second.
  const float total = std::min(dt, kSpringMaxTime);
  // A frame of 0.05 s takes ceil(0.05 x 120) = 6 substeps of about 0.0083 s. A 3 s stall is cut to
  // 1 s, which is 120 substeps.
  const int steps = std::max(1, static_cast<int>(std::ceil(total / kSpringStep)));
  const float h = total / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    const Vector3 d = eyeTarget_ - eye_;
    // The acceleration is (stiffness x gap - damping x velocity) / mass.
    eyeVelocity = eyeVelocity + (d * stiffness - eyeVelocity * damping) * (h / mass);
    eye_ = eye_ + eyeVelocity * h;
    // Besides the velocity, the eye also moves by gap x h directly, an extra pull proportional to
    // the distance still left.
    eye_ = eye_ + d * h;
  }
}

void CVLCamera::CollideEye() {
  if (!collisionOn || !rayCaster_) return;
  Vector3 hit;
  // The ray runs from the look-at point out to the eye, so only walls between the two count.
  if (!rayCaster_(lookAt_, eye_, &hit)) return;
  const Vector3 away = Vec3Normalize(eye_ - lookAt_);
  eye_ = hit - away * kWallMargin;
}

void CVLCamera::BuildMatrices() {
  const Matrix view = MatrixLookAtLH(eye_, lookAt_, viewUp_);
  const Matrix projection = MatrixPerspectiveFovLH(fieldOfView, aspect, zNear, zFar);
  // Owners can test ViewChanged to skip work when neither matrix moved since the last build.
  viewChanged_ = (view != view_ || projection != projection_) ? 1 : 0;
  view_ = view;
  projection_ = projection;
  const Matrix m = MatrixMultiply(view_, projection_);
  // The planes are combinations of the columns of view x projection. Each one is normalised so
  // that PlaneDistance returns true distances, which IsSphereInFrustum then compares with a
  // radius.
  auto column = [&](int c) { return Plane{m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]}; };
  const Plane x = column(0), y = column(1), z = column(2), w = column(3);
  auto add = [](const Plane& a, const Plane& b, float s) {
    return PlaneNormalize({a.a + s * b.a, a.b + s * b.b, a.c + s * b.c, a.d + s * b.d});
  };
  planes_[0] = add(w, x, 1.0f);    // left
  planes_[1] = add(w, x, -1.0f);   // right
  planes_[2] = add(w, y, -1.0f);   // top
  planes_[3] = add(w, y, 1.0f);    // bottom
  // The near plane is the z column alone, because clip depth here starts at 0 rather than -w.
  planes_[4] = PlaneNormalize(z);  // near
  planes_[5] = add(w, z, -1.0f);   // far
}

void CVLCamera::Reset() {
  // The eye, its velocity, the base angles and the accumulators are left as they are. The eye then
  // springs to the new target on later updates.
  yaw_ = pitch_ = 0.0f;
  orbitOffset_ = orbitOffsetTarget_ = defaultOffset;
  BuildFrame();
}

// The eye starts at the followed point and, with the spring on, moves out to
// the default offset behind it.
void CVLCamera::SnapToTarget() {
  if (followed == nullptr) return;
  focus = followed->Position() + followOffset;
  up = followed->Up();
  orbitOffset_ = orbitOffsetTarget_ = defaultOffset;
  BuildFrame();
  // The eye starts at the focus itself, at rest. It has no previous position left over to fling
  // it.
  eye_ = focus;
  eyeVelocity = {};
}

void CVLCamera::AddOrbitAngles(float dYaw, float dPitch) {
  // Unlike a mouse drag, this applies no pitch limit.
  yaw_ += dYaw;
  pitch_ += dPitch;
}

void CVLCamera::AlignYawToTarget(int32_t flag) {
  // Works only with flag 0 and a followed model. The comparison uses the x and z parts only.
  if (followed == nullptr || flag != 0) return;
  const Vector3 target = followed->Facing();
  const Vector3 own = turnedFacing_;
  const float dx = target.x - own.x;
  const float dz = target.z - own.z;
  if (dx > -0.001f && dx < 0.001f && dz > -0.001f && dz < 0.001f) {
    yaw_ = 0.0f;
  } else {
    // Example: own (0, 0, 1) and target (1, 0, 0) give c = 0 and yaw = pi/2. The cross product's y
    // is 1 x 1 - 0 x 0 = 1, so the yaw stays positive.
    const float c = target.x * own.x + target.z * own.z;
    // Near-opposite directions take pi directly, because the cross product there gives no usable
    // sign.
    if (c > -1.001f && c < -0.999f) {
      yaw_ = kPi;
    } else {
      yaw_ = FloatAcos(c);
      if (Vec3Cross(own, target).y < 0.0f) yaw_ = -yaw_;
    }
  }
  // Clears the base so that a later key turn or drag starts from 0 rather than an old base.
  baseYaw = 0.0f;
}

void CVLCamera::Zoom(float amount) {
  const Vector3 direction = Vec3Normalize(orbitOffsetTarget_);
  // A positive amount moves closer: a wheel step of 120 with zoomSpeed 0.1 shortens the target
  // offset by 120 x 3 x 0.1 = 36 units.
  const Vector3 candidate = orbitOffsetTarget_ - direction * (amount * 3.0f * zoomSpeed);
  // A candidate past the focus points the other way and is refused. A candidate whose length falls
  // outside (20, zoomLimit) is also kept out.
  if (Vec3Dot(Vec3Normalize(candidate), direction) < 0.0f) return;
  const float length = Vec3Length(candidate);
  if (length > 20.0f && length < zoomLimit) orbitOffsetTarget_ = candidate;
}

int32_t CVLCamera::IsSphereInFrustum(const Vector3& centre, float radius) const {
  for (const Plane& plane : planes_) {
    // A sphere is culled only when its centre lies more than the radius behind some plane, so
    // partly visible spheres count as inside.
    if (PlaneDistance(plane, centre) < -radius) return 0;
  }
  return 1;
}

void CVLCamera::WorldToScreen(Vector3* point, const platform::gfx::Viewport& viewport) const {
  if (point == nullptr) return;
  const Vector3 p = Vec3TransformCoord(*point, MatrixMultiply(view_, projection_));
  // Normalised device coordinates in [-1, 1] become pixels. Y is flipped because screen rows grow
  // downward.
  point->x = float(viewport.x) + (p.x + 1.0f) * 0.5f * float(viewport.width);
  point->y = float(viewport.y) + (1.0f - p.y) * 0.5f * float(viewport.height);
  point->z = viewport.minZ + p.z * (viewport.maxZ - viewport.minZ);
}

void CVLCamera::GetPickRay(int32_t x, int32_t y, uint32_t width, uint32_t height, Vector3* origin,
                           Vector3* direction) const {
  if (origin == nullptr || direction == nullptr || width == 0 || height == 0) return;
  // The pixel is turned into a view-space direction at depth 1 by undoing the projection's x and y
  // scale terms.
  const Vector3 v{(2.0f * float(x) / float(width) - 1.0f) / projection_.m[0][0],
                  -(2.0f * float(y) / float(height) - 1.0f) / projection_.m[1][1], 1.0f};
  Matrix inverse;
  // On a singular view, or a zero size checked above, the outputs are left untouched.
  if (!MatrixInverse(inverse, view_)) return;
  *direction = Vec3Normalize(Vec3TransformNormal(v, inverse));
  *origin = {inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
}

void CVLCamera::OnKeyboardEvent(const KeyStates&, uint32_t keyCode, bool pressed, uint32_t, uint32_t) {
  // Keys are ignored while following, so flags set before following stay as they were.
  if (followed != nullptr) return;
  if (pressed) {
    if (keyCode == kKeyUp) moveFlag = 1;
    if (keyCode == kKeyDown) moveFlag = 2;
    if (keyCode == kKeyLeft) strafeFlag = 3;
    if (keyCode == kKeyRight) strafeFlag = 4;
    return;
  }
  // Releasing either key of a pair stops that axis, even if the other key of the pair is still
  // held.
  if (keyCode == kKeyUp || keyCode == kKeyDown) moveFlag = 0;
  if (keyCode == kKeyLeft || keyCode == kKeyRight) strafeFlag = 0;
}

void CVLCamera::OnMouseEvent(const ButtonStates& buttons, MouseEventKind kind, int32_t data, int32_t, int32_t,
                             uint32_t, uint32_t) {
  switch (kind) {
    case kMouseMoveX:
      if (!buttons.right || !rotationEnabled) return;
      // The yaw is rebuilt from the total drag and the base, rather than added to, so releasing
      // and pressing again continues from the saved base.
      yawAccumulator += float(data);
      yaw_ = yawAccumulator * rotationSpeed * kAngleFactor + baseYaw;
      return;
    case kMouseMoveY: {
      if (!buttons.right || !rotationEnabled) return;
      pitchAccumulator -= float(data);
      const float candidate = basePitch + pitchAccumulator * rotationSpeed * kAngleFactor;
      // An out-of-range pitch is dropped, but the accumulator keeps the movement. The drag must
      // come back past the limit before the pitch changes again.
      if (candidate > -kPitchLimit && candidate < kPitchLimit) pitch_ = candidate;
      return;
    }
    case kMouseWheel:
      Zoom(float(data));
      return;
    case kMouseButtonRight:
      // On release the current angles become the base. On press, following the model's facing
      // stops and the accumulators restart at 0.
      if (!buttons.right) {
        baseYaw = yaw_;
        basePitch = pitch_;
      } else {
        followFacing = 0;
        yawAccumulator = pitchAccumulator = 0.0f;
      }
      return;
    default:
      return;
  }
}

}  // namespace VL3D
