/*
 * Works on 4x4 float matrices in the row-vector convention: a point is a row multiplied on the
 * left, translation sits in row 3, and a product a*b applies a first, then b. A default Matrix is
 * the identity, and the builders start from it. MatrixTransformation combines the scaling,
 * quaternion rotation, translation and inverse helpers. The vector transforms apply a finished
 * matrix to points or directions.
 */
#include "engine/math/matrix.h"

#include <cmath>

namespace VL3D {

void MatrixSetIdentity(Matrix& out) {
  out = Matrix{};
}

bool MatrixIsIdentity(const Matrix& m) {
  return m == Matrix{};
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Row r of a times column c of b.
      out.m[r][c] =
          a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    }
  }
  return out;
}

Matrix MatrixTranslation(float x, float y, float z) {
  Matrix out;
  out.m[3][0] = x;
  out.m[3][1] = y;
  out.m[3][2] = z;
  return out;
}

Matrix MatrixScaling(float x, float y, float z) {
  Matrix out;
  out.m[0][0] = x;
  out.m[1][1] = y;
  out.m[2][2] = z;
  return out;
}

Matrix MatrixRotationQuaternion(const Quaternion& q) {
  Matrix out;
  // The result is a pure rotation only for a unit quaternion. Example: for the quaternion
  // (0,0,0,1) every product used here is 0, which gives the identity.
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  out.m[0][0] = 1.0f - 2.0f * (yy + zz);
  out.m[0][1] = 2.0f * (xy + wz);
  out.m[0][2] = 2.0f * (xz - wy);
  out.m[1][0] = 2.0f * (xy - wz);
  out.m[1][1] = 1.0f - 2.0f * (xx + zz);
  out.m[1][2] = 2.0f * (yz + wx);
  out.m[2][0] = 2.0f * (xz + wy);
  out.m[2][1] = 2.0f * (yz - wx);
  out.m[2][2] = 1.0f - 2.0f * (xx + yy);
  return out;
}

bool MatrixInverse(Matrix& out, const Matrix& m) {
  // Gauss-Jordan elimination with partial pivoting, in double precision.
  double a[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m.m[r][c];
      // The right half starts as the identity and becomes the inverse as the left half is reduced
      // to the identity.
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r) {
      // The row with the largest magnitude in this column becomes the pivot, which limits rounding
      // error.
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    // Only an exactly zero pivot counts as singular; out is left untouched and false is returned.
    if (a[pivot][c] == 0.0) return false;
    for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    const double scale = 1.0 / a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] *= scale;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0.0) continue;
      const double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out.m[r][c] = static_cast<float>(a[r][c + 4]);
  }
  return true;
}

Matrix MatrixTransformation(const Vector3* scalingCenter, const Quaternion* scalingRotation,
                            const Vector3* scaling, const Vector3* rotationCenter, const Quaternion* rotation,
                            const Vector3* translation) {
  Matrix out;
  if (scaling) {
    const Matrix s = MatrixScaling(scaling->x, scaling->y, scaling->z);
    Matrix toAxes;  // moves the scaling centre to the origin and the scaling axes onto x, y, z
    if (scalingCenter) toAxes = MatrixTranslation(-scalingCenter->x, -scalingCenter->y, -scalingCenter->z);
    if (scalingRotation) {
      toAxes = MatrixMultiply(toAxes, MatrixRotationQuaternion(QuaternionInverse(*scalingRotation)));
    }
    Matrix back;
    MatrixInverse(back, toAxes);
    // Wrapping the scale in toAxes and its inverse scales along the rotated axes about the centre.
    // Example: with centre (1,0,0) and scale 2 on x, the point (2,0,0) goes to (1,0,0), then
    // (2,0,0), then back to (3,0,0).
    out = MatrixMultiply(MatrixMultiply(toAxes, s), back);
  }
  if (rotation) {
    const Matrix r = MatrixRotationQuaternion(*rotation);
    if (rotationCenter) {
      // Rotates about the centre: moves the centre to the origin, rotates, then moves it back.
      out =
          MatrixMultiply(out, MatrixTranslation(-rotationCenter->x, -rotationCenter->y, -rotationCenter->z));
      out = MatrixMultiply(out, r);
      out = MatrixMultiply(out, MatrixTranslation(rotationCenter->x, rotationCenter->y, rotationCenter->z));
    } else {
      out = MatrixMultiply(out, r);
    }
  }
  // Translation is applied last, after scaling and rotation.
  if (translation)
    out = MatrixMultiply(out, MatrixTranslation(translation->x, translation->y, translation->z));
  return out;
}

Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
  // Left-handed: the view looks down +z.
  const Vector3 z = Vec3Normalize(at - eye);
  const Vector3 x = Vec3Normalize(Vec3Cross(up, z));
  // Needs no normalising, since z and x are unit length and perpendicular.
  const Vector3 y = Vec3Cross(z, x);
  Matrix out;
  out.m[0][0] = x.x, out.m[0][1] = y.x, out.m[0][2] = z.x;
  out.m[1][0] = x.y, out.m[1][1] = y.y, out.m[1][2] = z.y;
  out.m[2][0] = x.z, out.m[2][1] = y.z, out.m[2][2] = z.z;
  // Row 3 moves the eye to the origin, expressed in the view axes.
  out.m[3][0] = -Vec3Dot(x, eye);
  out.m[3][1] = -Vec3Dot(y, eye);
  out.m[3][2] = -Vec3Dot(z, eye);
  return out;
}

Matrix MatrixPerspectiveFovLH(float fieldOfViewY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fieldOfViewY * 0.5f);
  Matrix out;
  out.m[0][0] = yScale / aspect;
  out.m[1][1] = yScale;
  out.m[2][2] = zFar / (zFar - zNear);
  // m[2][3] = 1 copies view z into w for the perspective divide. Example: near 1 and far 101 give
  // a z scale of 1.01 and an offset of -1.01, so depth 1 maps to 0 and depth 101 maps to 1.
  out.m[2][3] = 1.0f;
  out.m[3][2] = -zNear * zFar / (zFar - zNear);
  out.m[3][3] = 0.0f;
  return out;
}

Vector3 Vec3TransformCoord(const Vector3& p, const Matrix& m) {
  const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
  const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
  const float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
  const float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
  // A w of 0 skips the divide and returns the undivided coordinates.
  if (w == 0.0f) return {x, y, z};
  return {x / w, y / w, z / w};
}

Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m) {
  // Directions ignore row 3, so translation does not move them.
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

void Vec3TransformInPlace(Vector3& p, const Matrix& m) {
  // Applies both the 3x3 part and the translation, without the w divide that Vec3TransformCoord
  // performs.
  p = Vec3TransformNormal(p, m) + Vector3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

}  // namespace VL3D
