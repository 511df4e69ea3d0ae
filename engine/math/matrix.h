// 4x4 matrices with the Direct3D conventions: row vectors (a point is
// transformed as p M), matrices applied left to right, translation in the
// fourth row, left-handed view and projection.
#pragma once
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace VL3D {

struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  bool operator==(const Matrix&) const = default;
};

void MatrixSetIdentity(Matrix& out);
bool MatrixIsIdentity(const Matrix& m);
// a then b: the product a b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationQuaternion(const Quaternion& q);
// The inverse; false (and out untouched) for a singular matrix.
bool MatrixInverse(Matrix& out, const Matrix& m);
// Msc^-1 Msr^-1 S Msr Msc Mrc^-1 R Mrc T: scaling about a centre along the
// axes of a scaling rotation, then rotation about a centre, then
// translation. Any argument may be null for "none".
Matrix MatrixTransformation(const Vector3* scalingCenter, const Quaternion* scalingRotation,
                            const Vector3* scaling, const Vector3* rotationCenter, const Quaternion* rotation,
                            const Vector3* translation);
// View matrix of an eye looking at a point, left-handed.
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// Perspective projection, left-handed, depth 0 at the near plane.
Matrix MatrixPerspectiveFovLH(float fieldOfViewY, float aspect, float zNear, float zFar);

// The point p M with w taken as 1, divided by the resulting w.
Vector3 Vec3TransformCoord(const Vector3& p, const Matrix& m);
// The direction v M (rotation and scaling only).
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m);
// p M with w taken as 1, no divide.
void Vec3TransformInPlace(Vector3& p, const Matrix& m);

}  // namespace VL3D
