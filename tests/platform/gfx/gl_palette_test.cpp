// The OpenGL device's world matrices for indexed vertex blending, read back
// as pixels: a quad on the left half of the view whose vertices all name
// one matrix, drawn after each change of the matrices. A matrix never set
// is the identity, wherever it lies past those that were set; one set
// keeps its value through later draws that set others, until it is set
// again.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/fixed_function.h"
#include "platform/gfx/fvf.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"
#include "tests/support/gl_window.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kFvfXyzB2 = 0x008;
constexpr uint32_t kBlendFvf = kFvfXyzB2 | kFvfLastBetaUByte4 | kFvfDiffuse;
constexpr uint32_t kSize = 64;
constexpr Color kBlack = 0xFF000000u;

struct BlendVertex {
  float position[3];
  float weight;
  uint8_t indices[4];
  uint32_t diffuse;
};

Matrix ShiftRight() {
  Matrix m;
  m.m[3][0] = 1.0f;  // one half of the view
  return m;
}

Matrix ShiftUp() {
  Matrix m;
  m.m[3][1] = 5.0f;  // out of the view
  return m;
}

class GlPaletteTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Open("palette", kSize, kSize));
    d_ = window_.device();
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    void* data = nullptr;
    ASSERT_EQ(d_->CreateIndexBuffer(sizeof indices, kUsageWriteOnly, kFormatIndex16, kPoolManaged, indices_),
              S_OK);
    ASSERT_EQ(indices_->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(indices_->Unlock(), S_OK);
    d_->SetFVF(kBlendFvf);
    d_->SetIndices(indices_.get());
    d_->SetRenderState(kRsCullMode, 1);
    d_->SetRenderState(kRsLighting, 0);
    d_->SetRenderState(kRsVertexBlend, 1);
    d_->SetRenderState(kRsIndexedVertexBlendEnable, 1);
    d_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    d_->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
  }

  // The left half of the view, every vertex on the given matrix alone.
  void UseQuadOnMatrix(uint8_t matrix) {
    const BlendVertex corner[4] = {{{-1, -1, 0.5f}, 1.0f, {matrix, matrix, matrix, matrix}, 0xFFFFFFFFu},
                                   {{-1, 1, 0.5f}, 1.0f, {matrix, matrix, matrix, matrix}, 0xFFFFFFFFu},
                                   {{0, 1, 0.5f}, 1.0f, {matrix, matrix, matrix, matrix}, 0xFFFFFFFFu},
                                   {{0, -1, 0.5f}, 1.0f, {matrix, matrix, matrix, matrix}, 0xFFFFFFFFu}};
    std::unique_ptr<IVertexBuffer>& vertices = vertices_[matrix];
    void* data = nullptr;
    ASSERT_EQ(d_->CreateVertexBuffer(sizeof corner, kUsageWriteOnly, kBlendFvf, kPoolManaged, vertices),
              S_OK);
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, corner, sizeof corner);
    ASSERT_EQ(vertices->Unlock(), S_OK);
    d_->SetStreamSource(0, vertices.get(), 0, sizeof(BlendVertex));
  }

  // Which halves the quad covers: "left", "right", "none" or "both".
  std::string Drawn() {
    Image image;
    EXPECT_EQ(d_->Clear(0, nullptr, kClearTarget | kClearZBuffer, kBlack, 1.0f, 0), S_OK);
    EXPECT_EQ(d_->BeginScene(), S_OK);
    EXPECT_EQ(d_->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, 0, 4, 0, 2), S_OK);
    EXPECT_EQ(d_->EndScene(), S_OK);
    EXPECT_EQ(d_->ReadBackBuffer(image), S_OK);
    const bool left = image.At(kSize / 4, kSize / 2) != kBlack;
    const bool right = image.At(kSize * 3 / 4, kSize / 2) != kBlack;
    return left && right ? "both" : left ? "left" : right ? "right" : "none";
  }

  orv::test::GlWindow window_;
  IDevice* d_ = nullptr;
  std::unique_ptr<IVertexBuffer> vertices_[256];
  std::unique_ptr<IIndexBuffer> indices_;
};

TEST_F(GlPaletteTest, MatricesKeepTheirValuesAndThoseNeverSetAreTheIdentity) {
  struct Step {
    const char* what;
    uint8_t quadMatrix;
    int setMatrix;  // -1: none
    Matrix value;
    const char* drawn;
  };
  const Step steps[] = {
      {"nothing set yet", 7, -1, {}, "left"},
      {"past the only one set", 7, 0, ShiftUp(), "left"},
      {"the last of the 256, never set", 255, -1, {}, "left"},
      {"set", 7, 7, ShiftRight(), "right"},
      {"kept while another is set", 7, 0, Matrix{}, "right"},
      {"set anew", 7, 7, Matrix{}, "left"},
      {"one set below it, this one never", 200, 100, ShiftUp(), "left"},
      {"the one set earlier", 100, -1, {}, "none"},
      {"set after the others", 7, 7, ShiftRight(), "right"},
  };
  for (const Step& step : steps) {
    if (step.setMatrix >= 0) d_->SetTransform(kTsWorld + uint32_t(step.setMatrix), step.value);
    UseQuadOnMatrix(step.quadMatrix);
    EXPECT_EQ(Drawn(), step.drawn) << step.what;
  }
}

}  // namespace
