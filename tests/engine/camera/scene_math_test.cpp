// Rays against triangles, spheres and boxes, and colours from texts.
#include "engine/camera/scene_math.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/color.h"

using namespace VL3D;

// The triangle lies in the plane z = 5, and the distance is counted in direction lengths: (0,0,2)
// reaches the plane after 5 / 2 = 2.5. Hits on the back face count, but hits behind the origin do
// not.
TEST(SceneMathTest, RayAgainstTriangle) {
  const Vector3 a{-1, -1, 5}, b{-1, 1, 5}, c{1, -1, 5};
  struct Case {
    const char* name;
    Vector3 origin, direction;
    int32_t hit;
    float distance;
  };
  const Case cases[] = {
      {"ahead", {-0.5f, -0.5f, 0}, {0, 0, 1}, 1, 5.0f},
      {"from the back side", {-0.5f, -0.5f, 10}, {0, 0, -1}, 1, 5.0f},
      {"behind the origin", {-0.5f, -0.5f, 10}, {0, 0, 1}, 0, 0},
      {"beside", {0.9f, 0.9f, 0}, {0, 0, 1}, 0, 0},
      {"parallel", {-0.5f, -0.5f, 0}, {1, 0, 0}, 0, 0},
      {"longer direction", {-0.5f, -0.5f, 0}, {0, 0, 2}, 1, 2.5f},
  };
  for (const Case& k : cases) {
    // Starting t at -1 means a reported hit that never sets t fails the distance check.
    float t = -1.0f;
    EXPECT_EQ(RayHitsTriangle(k.origin, k.direction, a, b, c, &t), k.hit) << k.name;
    if (k.hit) {
      EXPECT_NEAR(t, k.distance, 1e-5f) << k.name;
    }
  }
}

TEST(SceneMathTest, RayAgainstSphereAndBox) {
  EXPECT_EQ(RayHitsSphere({0, 0, 0}, {0, 0, 1}, {0, 0, 0.5f}, 1.0f), 1);  // origin inside
  EXPECT_EQ(RayHitsSphere({0, 0, 0}, {0, 0, 1}, {0.5f, 0, 10}, 1.0f), 1);
  EXPECT_EQ(RayHitsSphere({0, 0, 0}, {0, 0, 1}, {0, 0, -10}, 1.0f), 0);  // behind
  EXPECT_EQ(RayHitsSphere({0, 0, 0}, {0, 0, 1}, {2, 0, 10}, 1.0f), 0);
  float t = 0;
  // The box distance is where the ray enters: from z -10 it meets the face at z -1 after 9 units.
  EXPECT_EQ(RayHitsBox({0, 0, -10}, {0, 0, 1}, {-1, -1, -1}, {1, 1, 1}, &t), 1);
  EXPECT_NEAR(t, 9.0f, 1e-5f);  // the nearer face
  EXPECT_EQ(RayHitsBox({0, 0, 10}, {0, 0, 1}, {-1, -1, -1}, {1, 1, 1}, &t), 0);
  EXPECT_EQ(RayHitsBox({3, 0, -10}, {0, 0, 1}, {-1, -1, -1}, {1, 1, 1}, &t), 0);
  EXPECT_FALSE(std::isnan(FloatAcos(1.0000001f)));
}

TEST(SceneMathTest, ColoursFromTexts) {
  struct Case {
    const char* alpha;
    const char* rgb;
    uint32_t expected;
  };
  // Alpha is clamped to 0..1 and truncated to 255 steps, so 0.5 gives 0x7F; a null alpha is opaque
  // and a null colour is white. Only six hex digits, with an optional '#', or seven with the last
  // ignored, give a colour; other lengths give black.
  const Case cases[] = {
      {nullptr, "#00FF00", 0xFF00FF00u}, {nullptr, "00ff00", 0xFF00FF00u},   {"0.5", "123456", 0x7F123456u},
      {"2", "abcdef", 0xFFABCDEFu},      {"-1", "abcdef", 0x00ABCDEFu},      {nullptr, "12345", 0xFF000000u},
      {nullptr, "#12345", 0xFF000000u},  {nullptr, "12345678", 0xFF000000u}, {"0", nullptr, 0x00FFFFFFu},
      {nullptr, "1234567", 0xFF123456u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseColor(c.alpha, c.rgb), c.expected)
        << (c.alpha ? c.alpha : "-") << " " << (c.rgb ? c.rgb : "-");
  // Scaling multiplies the stored alpha, 0x80 x 0.5 = 0x40, while setting replaces it, clamping
  // 2.0 to 0xFF.
  EXPECT_EQ(ColorScaleAlpha(0x80112233u, 0.5f), 0x40112233u);
  EXPECT_EQ(ColorScaleAlpha(0x80112233u, 0.9995f), 0x80112233u);
  EXPECT_EQ(ColorScaleAlpha(0x80112233u, -0.5f), 0x80112233u);
  EXPECT_EQ(ColorSetAlpha(0x80112233u, 2.0f), 0xFF112233u);
  EXPECT_EQ(ColorSetAlpha(0x80112233u, 0.5f), 0x7F112233u);
}
