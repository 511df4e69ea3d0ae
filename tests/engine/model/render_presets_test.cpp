// Render presets set their states on the device, and the shared quad
// buffers hold 100 quads' indices.
#include "engine/model/render_presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/gfx/recording_device.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

using namespace platform::gfx;
using namespace VL3D::Qmx;

namespace {

// Each test gets a fresh recording device. TearDown releases the shared quad buffers because they
// persist between calls, so the next test starts without them.
class RenderPresets : public testing::Test {
 protected:
  void SetUp() override {
    PresentParameters p;
    p.backBufferWidth = p.backBufferHeight = 16;
    ASSERT_EQ(driver_.CreateDevice(nullptr, 0, p, device_), S_OK);
  }
  void TearDown() override { ReleaseSharedQuadBuffers(); }

  // Reads back the value the device holds for a render state and fails the test if the query
  // fails; Stage0 does the same for texture stage 0.
  uint32_t State(uint32_t state) {
    uint32_t value = 0;
    EXPECT_EQ(device_->GetRenderState(state, value), S_OK);
    return value;
  }
  uint32_t Stage0(uint32_t type) {
    uint32_t value = 0;
    EXPECT_EQ(device_->GetTextureStageState(0, type, value), S_OK);
    return value;
  }

  // log_ is declared before driver_ because the driver is constructed with a reference to it.
  RecordingLog log_;
  RecordingDriver driver_{log_};
  std::unique_ptr<IDevice> device_;
};

}  // namespace

TEST_F(RenderPresets, EachPresetSetsItsStates) {
  ASSERT_EQ(ApplyDefaultRenderStates(*device_), S_OK);
  EXPECT_EQ(State(kRsLighting), 0u);
  EXPECT_EQ(Stage0(kTssColorOp), uint32_t{kTopSelectArg1});
  EXPECT_EQ(Stage0(kTssColorArg1), uint32_t{kTaConstant});

  // Each preset overwrites states that the previous one set, so each check follows its own apply;
  // for example, the cull mode reads 3 after the blend preset and 1 after the two-sided one.
  ASSERT_EQ(ApplyOpaqueStates(*device_), S_OK);
  EXPECT_EQ(State(kRsAlphaRef), 192u);
  EXPECT_EQ(State(kRsAlphaFunc), 7u);
  EXPECT_EQ(Stage0(kTssColorOp), uint32_t{kTopModulate});
  uint32_t filter = 0;
  ASSERT_EQ(device_->GetSamplerState(0, kSampMipFilter, filter), S_OK);
  EXPECT_EQ(filter, uint32_t{kFilterLinear});

  ASSERT_EQ(ApplyBlendStates(*device_), S_OK);
  EXPECT_EQ(State(kRsZWriteEnable), 0u);
  EXPECT_EQ(State(kRsAlphaBlendEnable), 1u);
  EXPECT_EQ(State(kRsCullMode), 3u);
  EXPECT_EQ(Stage0(kTssAlphaArg2), uint32_t{kTaConstant});

  ASSERT_EQ(ApplyTwoSidedBlendStates(*device_), S_OK);
  EXPECT_EQ(State(kRsCullMode), 1u);
  EXPECT_EQ(Stage0(kTssColorArg2), uint32_t{kTaDiffuse});

  ASSERT_EQ(EnableSkinnedVertexBlend(*device_), S_OK);
  EXPECT_EQ(State(kRsIndexedVertexBlendEnable), 1u);
  EXPECT_EQ(State(kRsVertexBlend), 3u);
  // SetFVF is the last call that EnableSkinnedVertexBlend makes.
  EXPECT_EQ(log_.calls.back(), "SetFVF 0000111C");
}

TEST_F(RenderPresets, SharedQuadBuffersAreMadeOnceWithTheirIndices) {
  // The first bind creates the shared buffers and sets vertex blend to 1.
  ASSERT_EQ(BindSkinnedQuadBuffers(*device_), S_OK);
  EXPECT_EQ(State(kRsVertexBlend), 1u);
  const QuadBuffers quads = SharedQuadBuffers(*device_);
  ASSERT_NE(quads.indices, nullptr);
  BufferDesc desc;
  ASSERT_EQ(quads.vertices->GetDesc(desc), S_OK);
  // 100 quads × 4 vertices × a 32-byte stride gives 12800 bytes; the stride is checked after the
  // bind below.
  EXPECT_EQ(desc.size, 12800u);
  EXPECT_EQ(desc.fvf, kQuadVertexFvf);
  ASSERT_EQ(quads.indices->GetDesc(desc), S_OK);
  // 100 quads × 6 indices × 2 bytes gives 1200 bytes.
  EXPECT_EQ(desc.size, 1200u);
  void* data = nullptr;
  ASSERT_EQ(quads.indices->Lock(0, 0, &data, 0), S_OK);
  const auto* indices = static_cast<const uint16_t*>(data);
  // Quad q uses vertices 4q to 4q+3 as the triangles (4q, 4q+1, 4q+2) and (4q+2, 4q+3, 4q). For q
  // = 99, the fifth index is 4·99 + 3 = 399.
  const uint16_t quad1[6] = {4, 5, 6, 6, 7, 4};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(indices[6 + i], quad1[i]) << i;
  EXPECT_EQ(indices[6 * 99 + 4], 399);
  ASSERT_EQ(quads.indices->Unlock(), S_OK);

  ASSERT_EQ(BindQuadBuffers(*device_), S_OK);
  EXPECT_EQ(SharedQuadBuffers(*device_).vertices, quads.vertices);  // not made again
  IVertexBuffer* bound = nullptr;
  uint32_t offset = 0, stride = 0;
  ASSERT_EQ(device_->GetStreamSource(0, bound, offset, stride), S_OK);
  EXPECT_EQ(bound, quads.vertices);
  EXPECT_EQ(stride, 32u);
}

// Two games in one process, one of them without a device or with another:
// letting go of their own buffers must not free the other's.
TEST_F(RenderPresets, SharedQuadBuffersGoOnlyWithTheDeviceTheyWereMadeOn) {
  // Counts the CreateVertexBuffer calls in the log, which is the number of times the shared
  // buffers have been built.
  const auto made = [&] {
    return std::count_if(log_.calls.begin(), log_.calls.end(),
                         [](const std::string& call) { return call.rfind("CreateVertexBuffer", 0) == 0; });
  };
  ASSERT_NE(SharedQuadBuffers(*device_).vertices, nullptr);
  ASSERT_EQ(made(), 1);
  PresentParameters p;
  p.backBufferWidth = p.backBufferHeight = 16;
  std::unique_ptr<IDevice> other;
  ASSERT_EQ(driver_.CreateDevice(nullptr, 0, p, other), S_OK);
  // Releasing for a device that did not make the buffers leaves them in place, so the count stays
  // 1. Releasing for their own device forces a rebuild on the next call, so the count becomes 2.
  ReleaseSharedQuadBuffersOf(*other);
  ASSERT_NE(SharedQuadBuffers(*device_).vertices, nullptr);
  EXPECT_EQ(made(), 1);
  ReleaseSharedQuadBuffersOf(*device_);
  ASSERT_NE(SharedQuadBuffers(*device_).vertices, nullptr);
  EXPECT_EQ(made(), 2);
}
