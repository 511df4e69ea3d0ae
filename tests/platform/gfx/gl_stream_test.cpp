// What the OpenGL device streams each frame (vertices drawn from memory and
// bone palettes) goes into storage that is made once and kept: frames that
// write more than a few MiB, frame after frame, make no new storage, and a
// piece larger than a part of the ring still draws. A software rasteriser
// allocates each new storage anew and faults it in page by page.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/fixed_function.h"
#include "platform/gfx/fvf.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"
#include "tests/support/gl_window.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kSize = 32;
constexpr Color kBlack = 0xFF000000u;
constexpr Color kRed = 0xFFFF0000u;

// Triangles of zero area: streamed and drawn, but they cover no pixel.
std::vector<TransformedVertex> Degenerate(size_t bytes) {
  return std::vector<TransformedVertex>(bytes / sizeof(TransformedVertex) / 3 * 3,
                                        TransformedVertex{1, 1, 0.5f, 1, kRed, 0, 0});
}

class GlStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Open("stream", kSize, kSize));
    d_ = window_.device();
    gl_ = dynamic_cast<GlDevice*>(d_);
    ASSERT_NE(gl_, nullptr);
    d_->SetRenderState(kRsZEnable, 0);
    d_->SetRenderState(kRsLighting, 0);
    d_->SetRenderState(kRsCullMode, 1);
    d_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    d_->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
  }

  // A quad over the whole view from buffers, placed by world matrix 0.
  void MakeQuad() {
    struct Vertex {
      float position[3];
      uint32_t diffuse;
    };
    const Vertex quad[4] = {
        {{-1, -1, 0.5f}, kRed}, {{-1, 1, 0.5f}, kRed}, {{1, 1, 0.5f}, kRed}, {{1, -1, 0.5f}, kRed}};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    ASSERT_EQ(
        d_->CreateVertexBuffer(sizeof quad, kUsageWriteOnly, kFvfXyz | kFvfDiffuse, kPoolManaged, vertices_),
        S_OK);
    Fill(*vertices_, quad, sizeof quad);
    ASSERT_EQ(d_->CreateIndexBuffer(sizeof indices, kUsageWriteOnly, kFormatIndex16, kPoolManaged, indices_),
              S_OK);
    Fill(*indices_, indices, sizeof indices);
  }

  template <class Buffer>
  static void Fill(Buffer& buffer, const void* bytes, size_t size) {
    void* data = nullptr;
    ASSERT_EQ(buffer.Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, bytes, size);
    ASSERT_EQ(buffer.Unlock(), S_OK);
  }

  // 2 MiB of vertices from memory in four draws, and 100 indexed draws each
  // with a palette of 256 matrices (16 KiB) that differs from the last.
  void StreamingFrame() {
    const std::vector<TransformedVertex> vertices = Degenerate(512 << 10);
    ASSERT_EQ(d_->Clear(0, nullptr, kClearTarget, kBlack, 1.0f, 0), S_OK);
    ASSERT_EQ(d_->BeginScene(), S_OK);
    d_->SetFVF(kFvfTransformedTextured);
    d_->SetTexture(0, nullptr);
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(d_->DrawPrimitiveUP(kPrimitiveTriangleList, uint32_t(vertices.size() / 3), vertices.data(),
                                    sizeof(TransformedVertex)),
                S_OK);
    }
    d_->SetFVF(kFvfXyz | kFvfDiffuse);
    d_->SetStreamSource(0, vertices_.get(), 0, 16);
    d_->SetIndices(indices_.get());
    for (int i = 0; i < 100; ++i) {
      Matrix shifted;
      shifted.m[3][0] = float(i % 2);  // every other draw out of the view
      d_->SetTransform(kTsWorld, shifted);
      d_->SetTransform(kTsWorld + kWorldMatrices - 1, shifted);
      ASSERT_EQ(d_->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, 0, 4, 0, 2), S_OK);
    }
    ASSERT_EQ(d_->EndScene(), S_OK);
    ASSERT_EQ(d_->Present(), S_OK);
  }

  orv::test::GlWindow window_;
  IDevice* d_ = nullptr;
  GlDevice* gl_ = nullptr;
  std::unique_ptr<IVertexBuffer> vertices_;
  std::unique_ptr<IIndexBuffer> indices_;
};

TEST_F(GlStreamTest, FramesThatStreamMegabytesMakeNoNewStorage) {
  MakeQuad();
  StreamingFrame();
  const uint64_t storages = gl_->StreamStorages();
  EXPECT_GT(storages, 0u);
  for (int frame = 0; frame < 5; ++frame) StreamingFrame();
  EXPECT_EQ(gl_->StreamStorages(), storages);
}

TEST_F(GlStreamTest, APaletteCarriesTheMatricesUpToTheHighestItsVerticesName) {
  // Vertices with one weight and byte indices naming matrices 0 and 2.
  struct BlendVertex {
    float position[3];
    float weight;
    uint8_t indices[4];
    uint32_t diffuse;
  };
  constexpr uint32_t kBlendFvf = 0x008 | kFvfLastBetaUByte4 | kFvfDiffuse;
  const BlendVertex quad[4] = {{{-1, -1, 0.5f}, 1, {0, 2, 0, 0}, kRed},
                               {{-1, 1, 0.5f}, 1, {0, 0, 0, 0}, kRed},
                               {{1, 1, 0.5f}, 1, {2, 0, 0, 0}, kRed},
                               {{1, -1, 0.5f}, 1, {0, 0, 0, 0}, kRed}};
  MakeQuad();
  ASSERT_EQ(d_->CreateVertexBuffer(sizeof quad, kUsageWriteOnly, kBlendFvf, kPoolManaged, vertices_), S_OK);
  Fill(*vertices_, quad, sizeof quad);
  d_->SetFVF(kBlendFvf);
  d_->SetStreamSource(0, vertices_.get(), 0, sizeof(BlendVertex));
  d_->SetIndices(indices_.get());
  d_->SetRenderState(kRsVertexBlend, 1);
  d_->SetRenderState(kRsIndexedVertexBlendEnable, 1);
  // Every matrix has been set, by earlier models.
  for (uint32_t i = 0; i < kWorldMatrices; ++i) d_->SetTransform(kTsWorld + i, Matrix{});
  ASSERT_EQ(d_->BeginScene(), S_OK);
  const uint64_t before = gl_->StreamedBytes();
  for (int i = 0; i < 10; ++i) {
    Matrix shifted;
    shifted.m[3][0] = float(i % 2);
    d_->SetTransform(kTsWorld, shifted);
    ASSERT_EQ(d_->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, 0, 4, 0, 2), S_OK);
  }
  ASSERT_EQ(d_->EndScene(), S_OK);
  EXPECT_EQ(gl_->StreamedBytes() - before, 10 * 3 * sizeof(Matrix));
}

TEST_F(GlStreamTest, APieceLargerThanAPartOfTheRingIsDrawn) {
  // Two triangles covering the view, after 3 MiB of degenerate ones in the
  // same draw.
  std::vector<TransformedVertex> vertices = Degenerate(3 << 20);
  const float e = float(kSize) - 0.5f;
  const TransformedVertex corners[6] = {{-0.5f, -0.5f, 0.5f, 1, kRed, 0, 0}, {e, -0.5f, 0.5f, 1, kRed, 0, 0},
                                        {-0.5f, e, 0.5f, 1, kRed, 0, 0},     {-0.5f, e, 0.5f, 1, kRed, 0, 0},
                                        {e, -0.5f, 0.5f, 1, kRed, 0, 0},     {e, e, 0.5f, 1, kRed, 0, 0}};
  vertices.insert(vertices.end(), corners, corners + 6);
  ASSERT_EQ(d_->Clear(0, nullptr, kClearTarget, kBlack, 1.0f, 0), S_OK);
  ASSERT_EQ(d_->BeginScene(), S_OK);
  d_->SetFVF(kFvfTransformedTextured);
  ASSERT_EQ(d_->DrawPrimitiveUP(kPrimitiveTriangleList, uint32_t(vertices.size() / 3), vertices.data(),
                                sizeof(TransformedVertex)),
            S_OK);
  ASSERT_EQ(d_->EndScene(), S_OK);
  Image image;
  ASSERT_EQ(d_->ReadBackBuffer(image), S_OK);
  EXPECT_EQ(image.At(0, 0), kRed);
  EXPECT_EQ(image.At(kSize - 1, kSize - 1), kRed);
}

}  // namespace
