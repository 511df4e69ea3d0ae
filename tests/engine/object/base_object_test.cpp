/*
 * Checks that CVLBaseObject's Release returns the new count and stops at zero, and that both
 * device hooks return S_OK.
 */
#include "engine/object/base_object.h"

#include <gtest/gtest.h>

using VL3D::CVLBaseObject;

TEST(BaseObject, ReleaseLowersTheCountButNeverBelowZero) {
  CVLBaseObject object;
  EXPECT_EQ(object.Release(), 0);
  EXPECT_EQ(object.RefCount(), 0);
  object.AddRef();
  object.AddRef();
  EXPECT_EQ(object.Release(), 1);
  EXPECT_EQ(object.Release(), 0);
  EXPECT_EQ(object.Release(), 0);
  EXPECT_EQ(object.OnLostDevice(), S_OK);
  EXPECT_EQ(object.OnResetDevice(), S_OK);
}
