// The light and material table of the devices: eight slots, checked
// indexes and types, and defaults again after a reset.
#include <gtest/gtest.h>

#include "platform/gfx/recording_device.h"

using namespace platform::gfx;

// The device comes from a recording driver whose log records each call made to it.
TEST(LightTableTest, SlotsAreCheckedAndResetWithTheDevice) {
  RecordingLog log;
  RecordingDriver driver(log);
  PresentParameters p;
  p.backBufferWidth = p.backBufferHeight = 8;
  std::unique_ptr<IDevice> device;
  ASSERT_EQ(driver.CreateDevice(nullptr, 0, p, device), S_OK);
  Light light;
  light.type = kLightPoint;
  light.range = 50.0f;
  // Slot 7 is the last accepted index; 8 is refused.
  EXPECT_EQ(device->SetLight(7, light), S_OK);
  EXPECT_EQ(device->SetLight(8, light), kInvalidCall);
  Light bad;
  bad.type = 0;
  // A light of type 0 is refused.
  EXPECT_EQ(device->SetLight(0, bad), kInvalidCall);
  Light got;
  EXPECT_EQ(device->GetLight(0, got), kInvalidCall);  // never set
  ASSERT_EQ(device->GetLight(7, got), S_OK);
  EXPECT_TRUE(got == light);
  bool on = true;
  ASSERT_EQ(device->GetLightEnable(7, on), S_OK);
  // Setting a light does not turn it on.
  EXPECT_FALSE(on);
  EXPECT_EQ(device->LightEnable(3, true), S_OK);  // a default light, on
  ASSERT_EQ(device->GetLight(3, got), S_OK);
  EXPECT_EQ(got.type, uint32_t(kLightDirectional));
  EXPECT_EQ(device->LightEnable(9, true), kInvalidCall);
  Material material;
  material.power = 30.0f;
  EXPECT_EQ(device->SetMaterial(material), S_OK);
  // The material call reaches the log.
  EXPECT_EQ(log.calls.back(), "SetMaterial");
  // The reset clears slot 7 and returns the material's power to 0.
  ASSERT_EQ(device->Reset(p), S_OK);
  EXPECT_EQ(device->GetLight(7, got), kInvalidCall);
  Material after;
  ASSERT_EQ(device->GetMaterial(after), S_OK);
  EXPECT_EQ(after.power, 0.0f);
}
