// The guard a model draws through: it keeps each state once, as the device
// held it before its first set, puts every kept one back, leaves the
// palette's world matrices as the draw set them, and refuses what it could
// not put back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/model/instance/device_state_guard.h"
#include "platform/gfx/recording_device.h"
#include "tests/engine/model/instance/device_state_capture.h"

using namespace model_test;
using VL3D::DeviceStateGuard;

namespace {

class DeviceStateGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::PresentParameters p;
    p.backBufferWidth = p.backBufferHeight = 16;
    std::unique_ptr<gfx::IDevice> device;
    ASSERT_EQ(driver_.CreateDevice(nullptr, 0, p, device), S_OK);
    device_.reset(static_cast<gfx::RecordingDevice*>(device.release()));
  }

  gfx::RecordingLog log_;
  gfx::RecordingDriver driver_{log_};
  std::unique_ptr<gfx::RecordingDevice> device_;
};

TEST_F(DeviceStateGuardTest, KeepsEachStateOnceAndPutsItBack) {
  gfx::RecordingDevice& d = *device_;
  const CallerObjects own = SetCallerState(d);
  const DeviceState before = Capture(d);
  std::unique_ptr<gfx::ITexture> texture;
  ASSERT_EQ(d.CreateTexture(2, 2, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, texture), S_OK);
  std::unique_ptr<gfx::IVertexBuffer> vertices;
  ASSERT_EQ(d.CreateVertexBuffer(64, 0, 0x142, gfx::kPoolManaged, vertices), S_OK);
  const gfx::Matrix palette = gfx::Matrix::Scaling(7, 7, 7);
  const uint64_t readsBefore = d.stateReads;
  size_t restoreFrom = 0;
  {
    DeviceStateGuard guard(d);
    // Each of eight states set twice, on stages and samplers past the
    // first, the world matrix of the palette besides.
    for (uint32_t round = 0; round < 2; ++round) {
      ASSERT_EQ(guard.SetRenderState(gfx::kRsCullMode, 1 + round), S_OK);
      ASSERT_EQ(guard.SetTextureStageState(5, gfx::kTssColorOp, gfx::kTopModulate + round), S_OK);
      ASSERT_EQ(guard.SetSamplerState(7, gfx::kSampMagFilter, gfx::kFilterLinear + round), S_OK);
      ASSERT_EQ(guard.SetTexture(3, round == 0 ? texture.get() : nullptr), S_OK);
      ASSERT_EQ(guard.SetStreamSource(0, vertices.get(), 4 * round, 32), S_OK);
      ASSERT_EQ(guard.SetIndices(nullptr), S_OK);
      ASSERT_EQ(guard.SetTransform(gfx::kTsView, gfx::Matrix::Scaling(3, 3, 3)), S_OK);
      ASSERT_EQ(guard.SetTransform(gfx::kTsTexture0 + 6, gfx::Matrix{}), S_OK);
      ASSERT_EQ(guard.SetTransform(gfx::kTsWorld + 9, palette), S_OK);
    }
    // A state set and set back needs no write when the guard goes.
    ASSERT_EQ(guard.SetRenderState(gfx::kRsFogEnable, 1), S_OK);
    ASSERT_EQ(guard.SetRenderState(gfx::kRsFogEnable, before.values[gfx::kRsFogEnable]), S_OK);
    EXPECT_EQ(guard.KeptCount(), 9u);
    EXPECT_EQ(d.stateReads - readsBefore, 9u);
    uint32_t cull = 0;
    ASSERT_EQ(guard.GetRenderState(gfx::kRsCullMode, cull), S_OK);
    EXPECT_EQ(cull, 2u);
    restoreFrom = log_.calls.size();
  }
  EXPECT_EQ(d.stateReads - readsBefore, 10u);  // putting back reads nothing
  // One write for each of the eight left changed, render states first.
  ASSERT_EQ(log_.calls.size() - restoreFrom, 8u);
  EXPECT_EQ(log_.calls[restoreFrom], "SetRenderState 22 " + std::to_string(before.values[gfx::kRsCullMode]));
  EXPECT_TRUE(Capture(d) == before);
  gfx::Matrix world;
  ASSERT_EQ(d.GetTransform(gfx::kTsWorld + 9, world), S_OK);
  EXPECT_TRUE(world == palette);
}

TEST_F(DeviceStateGuardTest, RefusesWhatItCouldNotPutBack) {
  gfx::RecordingDevice& d = *device_;
  DeviceStateGuard guard(d);
  const gfx::Matrix m;
  const std::vector<std::function<HRESULT()>> refused = {
      [&] { return guard.SetRenderState(gfx::RenderStateTable::kCount, 1); },
      [&] { return guard.SetTextureStageState(gfx::kStateStages, gfx::kTssColorOp, 1); },
      [&] { return guard.SetTextureStageState(0, gfx::StageStateTable::kTypes, 1); },
      [&] { return guard.SetTextureStageState(0, 0, 1); },  // no state has number 0
      [&] { return guard.SetSamplerState(gfx::kStateStages, gfx::kSampAddressU, 1); },
      [&] { return guard.SetSamplerState(0, gfx::StageStateTable::kSamplerTypes, 1); },
      [&] { return guard.SetTexture(gfx::IDevice::kTextureStages, nullptr); },
      [&] { return guard.SetStreamSource(1, nullptr, 0, 0); },
      [&] { return guard.SetTransform(4, m); },  // neither kept nor the palette
      [&] { return guard.SetTransform(gfx::kTsTexture0 + gfx::kTextureTransforms, m); },
      [&] { return guard.SetTransform(gfx::kTsWorld + gfx::kWorldMatrices, m); },
  };
  const size_t calls = log_.calls.size();
  for (size_t i = 0; i < refused.size(); ++i) EXPECT_EQ(refused[i](), gfx::kInvalidCall) << i;
  EXPECT_EQ(log_.calls.size(), calls);  // nothing reached the device
  EXPECT_EQ(guard.KeptCount(), 0u);
}

}  // namespace
