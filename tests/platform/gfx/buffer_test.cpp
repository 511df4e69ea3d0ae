// Vertex and index buffers and the stage and sampler state tables, on both
// devices: locks within the buffer only, bindings that never dangle, and on
// OpenGL the GL buffer object holding what an unlock released.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/fixed_function.h"
#include "platform/gfx/gl/gl_buffer.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"

using namespace platform::gfx;

namespace {

// Runs a check on the recording device and on the OpenGL device.
class BufferTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    PresentParameters p;
    p.backBufferWidth = 32;
    p.backBufferHeight = 32;
    if (!GetParam()) {
      ASSERT_EQ(recordingDriver_.CreateDevice(nullptr, kCreateSoftwareVertexProcessing, p, device_), S_OK);
      ASSERT_EQ(recordingDriver_.CreateDevice(nullptr, kCreateSoftwareVertexProcessing, p, other_), S_OK);
      return;
    }
    ASSERT_TRUE(window_.OpenWindow("buffers", 32, 32));
    ASSERT_EQ(glDriver_.CreateDevice(window_.window(), kCreateSoftwareVertexProcessing, p, device_), S_OK);
    // A second device of the other kind stands in for "another device".
    ASSERT_EQ(recordingDriver_.CreateDevice(nullptr, kCreateSoftwareVertexProcessing, p, other_), S_OK);
  }
  void TearDown() override {
    device_.reset();
    other_.reset();
    window_.Close();
  }

  RecordingLog log_;
  RecordingDriver recordingDriver_{log_};
  GlDriver glDriver_;
  orv::test::GlWindow window_;
  std::unique_ptr<IDevice> device_;
  std::unique_ptr<IDevice> other_;
};

TEST_P(BufferTest, LocksStayInsideTheBuffer) {
  std::unique_ptr<IVertexBuffer> vertices;
  ASSERT_EQ(device_->CreateVertexBuffer(48, kUsageWriteOnly, 0x111C, kPoolManaged, vertices), S_OK);
  BufferDesc desc;
  ASSERT_EQ(vertices->GetDesc(desc), S_OK);
  EXPECT_EQ(desc.size, 48u);
  EXPECT_EQ(desc.fvf, 0x111Cu);
  void* data = nullptr;
  ASSERT_EQ(vertices->Lock(8, 8, &data, 0), S_OK);
  std::memcpy(data, "ABCDEFGH", 8);
  EXPECT_EQ(vertices->Lock(0, 0, &data, 0), kInvalidCall);  // already locked
  ASSERT_EQ(vertices->Unlock(), S_OK);
  EXPECT_EQ(vertices->Unlock(), kInvalidCall);
  ASSERT_EQ(vertices->Lock(0, 0, &data, 0), S_OK);  // size 0: the whole buffer
  EXPECT_EQ(std::memcmp(static_cast<char*>(data) + 8, "ABCDEFGH", 8), 0);
  ASSERT_EQ(vertices->Unlock(), S_OK);
  for (auto [offset, size] : {std::pair{48u, 0u}, {40u, 9u}, {1u, 0xFFFFFFFFu}}) {
    EXPECT_EQ(vertices->Lock(offset, size, &data, 0), kInvalidCall) << offset << "+" << size;
  }

  std::unique_ptr<IIndexBuffer> indices;
  EXPECT_EQ(device_->CreateIndexBuffer(0, 0, kFormatIndex16, kPoolManaged, indices), kInvalidCall);
  EXPECT_EQ(device_->CreateIndexBuffer(12, 0, 103, kPoolManaged, indices), kInvalidCall);
  EXPECT_EQ(device_->CreateVertexBuffer(kMaxBufferSize + 1, 0, 0, kPoolManaged, vertices), kInvalidCall);
  ASSERT_EQ(device_->CreateIndexBuffer(12, kUsageWriteOnly, kFormatIndex16, kPoolManaged, indices), S_OK);
  ASSERT_EQ(indices->GetDesc(desc), S_OK);
  EXPECT_EQ(desc.format, kFormatIndex16);

  if (GetParam()) {
    // The GL object holds what the unlock released.
    auto* gl = static_cast<GlBuffer<IIndexBuffer>*>(indices.get());
    ASSERT_EQ(indices->Lock(2, 4, &data, 0), S_OK);
    std::memcpy(data, "wxyz", 4);
    ASSERT_EQ(indices->Unlock(), S_OK);
    char stored[12] = {};
    glGetNamedBufferSubData(gl->Name(), 0, 12, stored);
    EXPECT_EQ(std::memcmp(stored + 2, "wxyz", 4), 0);
    EXPECT_EQ(stored[0], 0);
  }
}

TEST_P(BufferTest, BindingsOfDestroyedOrForeignBuffers) {
  std::unique_ptr<IVertexBuffer> vertices;
  std::unique_ptr<IIndexBuffer> indices;
  std::unique_ptr<IVertexBuffer> foreign;
  ASSERT_EQ(device_->CreateVertexBuffer(96, 0, 0, kPoolManaged, vertices), S_OK);
  ASSERT_EQ(device_->CreateIndexBuffer(6, 0, kFormatIndex16, kPoolManaged, indices), S_OK);
  ASSERT_EQ(other_->CreateVertexBuffer(96, 0, 0, kPoolManaged, foreign), S_OK);
  ASSERT_EQ(device_->SetStreamSource(0, vertices.get(), 0, 48), S_OK);
  ASSERT_EQ(device_->SetIndices(indices.get()), S_OK);
  EXPECT_EQ(device_->SetStreamSource(1, vertices.get(), 0, 48), kInvalidCall);
  EXPECT_EQ(device_->SetStreamSource(0, foreign.get(), 0, 48), kInvalidCall);
  IVertexBuffer* bound = nullptr;
  uint32_t offset = 1;
  uint32_t stride = 0;
  ASSERT_EQ(device_->GetStreamSource(0, bound, offset, stride), S_OK);
  EXPECT_EQ(bound, vertices.get());
  EXPECT_EQ(stride, 48u);
  vertices.reset();
  indices.reset();
  ASSERT_EQ(device_->GetStreamSource(0, bound, offset, stride), S_OK);
  EXPECT_EQ(bound, nullptr);
  IIndexBuffer* boundIndices = nullptr;
  ASSERT_EQ(device_->GetIndices(boundIndices), S_OK);
  EXPECT_EQ(boundIndices, nullptr);
  // A buffer that outlives its device is destroyed safely.
  device_.reset();
  foreign.reset();
}

TEST_P(BufferTest, StageAndSamplerStatesStartAtTheirDefaults) {
  uint32_t value = 0;
  ASSERT_EQ(device_->GetTextureStageState(0, kTssColorOp, value), S_OK);
  EXPECT_EQ(value, uint32_t{kTopModulate});
  ASSERT_EQ(device_->GetTextureStageState(1, kTssColorOp, value), S_OK);
  EXPECT_EQ(value, uint32_t{kTopDisable});
  ASSERT_EQ(device_->GetTextureStageState(3, kTssTexCoordIndex, value), S_OK);
  EXPECT_EQ(value, 3u);
  ASSERT_EQ(device_->GetSamplerState(0, kSampMinFilter, value), S_OK);
  EXPECT_EQ(value, uint32_t{kFilterPoint});
  ASSERT_EQ(device_->SetSamplerState(0, kSampMinFilter, kFilterLinear), S_OK);
  ASSERT_EQ(device_->GetSamplerState(0, kSampMinFilter, value), S_OK);
  EXPECT_EQ(value, uint32_t{kFilterLinear});
  EXPECT_EQ(device_->SetTextureStageState(8, kTssColorOp, 1), kInvalidCall);
  EXPECT_EQ(device_->SetTextureStageState(0, 33, 1), kInvalidCall);
  EXPECT_EQ(device_->SetSamplerState(0, 14, 1), kInvalidCall);
  // A reset brings the defaults back.
  ASSERT_EQ(device_->Reset(device_->GetPresentParameters()), S_OK);
  ASSERT_EQ(device_->GetSamplerState(0, kSampMinFilter, value), S_OK);
  EXPECT_EQ(value, uint32_t{kFilterPoint});
}

INSTANTIATE_TEST_SUITE_P(Devices, BufferTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGL" : "Recording"; });

}  // namespace

namespace {

// A blended vertex of the merged model format (FVF 0x111C).
struct BlendedVertex {
  float position[3];
  float weights[3];
  uint8_t indices[4];
  float normal[3];
  float uv[2];
};

class FixedFunctionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.OpenWindow("draw", 64, 64));
    PresentParameters p;
    p.backBufferWidth = p.backBufferHeight = 64;
    ASSERT_EQ(driver_.CreateDevice(window_.window(), kCreateSoftwareVertexProcessing, p, device_), S_OK);
  }
  void TearDown() override {
    device_.reset();
    window_.Close();
  }

  // Managed buffers holding one triangle and its indices 0, 1, 2.
  void UploadTriangle(const BlendedVertex (&triangle)[3], std::unique_ptr<IVertexBuffer>& vertices,
                      std::unique_ptr<IIndexBuffer>& index) {
    const uint16_t indices[3] = {0, 1, 2};
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof triangle, kUsageWriteOnly, 0, kPoolManaged, vertices), S_OK);
    ASSERT_EQ(
        device_->CreateIndexBuffer(sizeof indices, kUsageWriteOnly, kFormatIndex16, kPoolManaged, index),
        S_OK);
    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, triangle, sizeof triangle);
    ASSERT_EQ(vertices->Unlock(), S_OK);
    ASSERT_EQ(index->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(index->Unlock(), S_OK);
  }

  GlDriver driver_;
  orv::test::GlWindow window_;
  std::unique_ptr<IDevice> device_;
};

}  // namespace

TEST_F(FixedFunctionTest, BlendsThroughIndexedWorldMatricesAndCullsCounterClockwise) {
  // One triangle, clockwise on screen, in clip space (identity view and
  // projection); every vertex hangs from world matrix 5 with weight 1.
  const BlendedVertex triangle[3] = {{{-0.5f, -0.5f, 0.5f}, {1, 0, 0}, {5, 0, 0, 0}, {}, {}},
                                     {{-0.5f, 0.5f, 0.5f}, {1, 0, 0}, {5, 0, 0, 0}, {}, {}},
                                     {{0.5f, 0.5f, 0.5f}, {1, 0, 0}, {5, 0, 0, 0}, {}, {}}};
  std::unique_ptr<IVertexBuffer> vertices;
  std::unique_ptr<IIndexBuffer> index;
  UploadTriangle(triangle, vertices, index);

  Matrix moveRight;  // +0.25 on x: 8 pixels of 64
  moveRight.m[3][0] = 0.25f;
  ASSERT_EQ(device_->SetTransform(kTsWorld + 5, moveRight), S_OK);
  EXPECT_EQ(device_->SetTransform(kTsWorld + 256, moveRight), kInvalidCall);
  ASSERT_EQ(device_->SetRenderState(kRsIndexedVertexBlendEnable, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(kRsVertexBlend, 3), S_OK);
  ASSERT_EQ(device_->SetRenderState(kRsLighting, 0), S_OK);
  ASSERT_EQ(device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1), S_OK);
  ASSERT_EQ(device_->SetTextureStageState(0, kTssColorArg1, kTaConstant), S_OK);
  ASSERT_EQ(device_->SetTextureStageState(0, kTssConstant, 0xFFFF0000u), S_OK);
  ASSERT_EQ(device_->SetFVF(0x111C), S_OK);
  ASSERT_EQ(device_->SetStreamSource(0, vertices.get(), 0, sizeof(BlendedVertex)), S_OK);
  ASSERT_EQ(device_->SetIndices(index.get()), S_OK);

  auto drawWithCull = [&](uint32_t cull) {
    Image image;
    EXPECT_EQ(device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0), S_OK);
    EXPECT_EQ(device_->SetRenderState(kRsCullMode, cull), S_OK);
    EXPECT_EQ(device_->BeginScene(), S_OK);
    EXPECT_EQ(device_->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, 0, 3, 0, 1), S_OK);
    EXPECT_EQ(device_->EndScene(), S_OK);
    EXPECT_EQ(device_->ReadBackBuffer(image), S_OK);
    return image;
  };
  const Image shown = drawWithCull(3);  // counter-clockwise culled: this one stays
  // The upper-left half of the square from (16, 16) to (48, 48), moved 8 right.
  EXPECT_EQ(shown.At(28, 20), 0xFFFF0000u);
  EXPECT_EQ(shown.At(20, 20), 0xFF000000u);            // left of it, where it would be unmoved
  EXPECT_EQ(shown.At(50, 40), 0xFF000000u);            // below the diagonal
  EXPECT_EQ(drawWithCull(2).At(28, 20), 0xFF000000u);  // clockwise culled
  EXPECT_EQ(drawWithCull(1).At(28, 20), 0xFFFF0000u);

  // Indexes past the vertices, or past the index buffer, are refused.
  EXPECT_EQ(device_->DrawIndexedPrimitive(kPrimitiveTriangleList, 1, 0, 3, 0, 1), kInvalidCall);
  EXPECT_EQ(device_->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, 0, 3, 1, 1), kInvalidCall);
  EXPECT_EQ(device_->DrawIndexedPrimitive(kPrimitiveTriangleList, -1, 0, 3, 0, 1), kInvalidCall);

  // An index rewritten past the vertices after the range was drawn is
  // refused, and accepted again once it is back inside.
  for (const uint16_t third : {uint16_t{3}, uint16_t{2}}) {
    void* data = nullptr;
    ASSERT_EQ(index->Lock(4, 2, &data, 0), S_OK);
    std::memcpy(data, &third, 2);
    ASSERT_EQ(index->Unlock(), S_OK);
    EXPECT_EQ(device_->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, 0, 3, 0, 1),
              third < 3 ? S_OK : kInvalidCall);
  }
}

// The palette and the stage colour change between the draws of one frame,
// more often than the palette's stream holds at once: each draw lands where
// its own matrices put it, in its own colour.
TEST_F(FixedFunctionTest, EveryDrawOfAFrameKeepsItsOwnPalette) {
  // The upper-left half of a 4 x 4 pixel cell at the top left, in clip space.
  constexpr float kCell = 2.0f / 16;
  const BlendedVertex triangle[3] = {{{-1.0f, 1.0f, 0.5f}, {1, 0, 0}, {5, 0, 0, 0}, {}, {}},
                                     {{-1.0f + kCell, 1.0f, 0.5f}, {1, 0, 0}, {5, 0, 0, 0}, {}, {}},
                                     {{-1.0f, 1.0f - kCell, 0.5f}, {1, 0, 0}, {5, 0, 0, 0}, {}, {}}};
  std::unique_ptr<IVertexBuffer> vertices;
  std::unique_ptr<IIndexBuffer> index;
  UploadTriangle(triangle, vertices, index);
  ASSERT_EQ(device_->SetRenderState(kRsIndexedVertexBlendEnable, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(kRsVertexBlend, 3), S_OK);
  ASSERT_EQ(device_->SetRenderState(kRsLighting, 0), S_OK);
  ASSERT_EQ(device_->SetRenderState(kRsCullMode, 1), S_OK);
  ASSERT_EQ(device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1), S_OK);
  ASSERT_EQ(device_->SetTextureStageState(0, kTssColorArg1, kTaConstant), S_OK);
  ASSERT_EQ(device_->SetFVF(0x111C), S_OK);
  ASSERT_EQ(device_->SetStreamSource(0, vertices.get(), 0, sizeof(BlendedVertex)), S_OK);
  ASSERT_EQ(device_->SetIndices(index.get()), S_OK);

  // All 256 cells in red, then the first 64 again in green.
  constexpr int kCells = 256, kAgain = 64;
  ASSERT_EQ(device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->BeginScene(), S_OK);
  for (int draw = 0; draw < kCells + kAgain; ++draw) {
    const int cell = draw % kCells;
    Matrix place;
    place.m[3][0] = static_cast<float>(cell % 16) * kCell;
    place.m[3][1] = -static_cast<float>(cell / 16) * kCell;
    ASSERT_EQ(device_->SetTransform(kTsWorld + 5, place), S_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, kTssConstant, draw < kCells ? 0xFFFF0000u : 0xFF00FF00u),
              S_OK);
    ASSERT_EQ(device_->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, 0, 3, 0, 1), S_OK);
  }
  ASSERT_EQ(device_->EndScene(), S_OK);
  Image image;
  ASSERT_EQ(device_->ReadBackBuffer(image), S_OK);
  int wrong = 0;
  for (int cell = 0; cell < kCells; ++cell) {
    const uint32_t x = static_cast<uint32_t>(cell % 16 * 4), y = static_cast<uint32_t>(cell / 16 * 4);
    const Color want = cell < kAgain ? 0xFF00FF00u : 0xFFFF0000u;
    if (image.At(x + 1, y + 1) != want || image.At(x + 3, y + 3) != 0xFF000000u) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "cells not drawn where and how their own draw put them";
  EXPECT_EQ(WritePngFile(image, orv_test::ShotPath("gfx_palette_cells.png")), S_OK);
}
