// A 4 x 4 matrix with Direct3D's conventions (row vectors, translation in
// the fourth row), the transform of the sprite batcher.
#pragma once

namespace platform::gfx {

struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix Identity() { return Matrix{}; }
  static Matrix Scaling(float sx, float sy, float sz) {
    Matrix s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    s.m[2][2] = sz;
    return s;
  }
  bool IsIdentity() const { return *this == Matrix{}; }
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace platform::gfx
