// The OpenGL device's world matrices for indexed vertex blending, read back
// as pixels: a quad on the left quarter of the view whose vertices name
// their matrices, drawn after each change of the matrices. A matrix never
// set is the identity, wherever it lies past those that were set; one set
// keeps its value through later draws that set others, until it is set
// again; a vertex's weight goes to its first matrix and the rest to the
// second.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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
  m.m[3][0] = 1.0f;  // two quarters of the view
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

  // The left quarter of the view: weight on the first matrix, the rest on
  // the second.
  void UseQuad(uint8_t first, float weight = 1.0f, uint8_t second = 0) {
    const uint8_t names[4] = {first, second, 0, 0};
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {-0.5f, 1}, {-0.5f, -1}};
    BlendVertex quad[4];
    for (int i = 0; i < 4; ++i) {
      quad[i] = {{corners[i][0], corners[i][1], 0.5f}, weight, {}, 0xFFFFFFFFu};
      std::memcpy(quad[i].indices, names, 4);
    }
    vertices_.emplace_back();
    void* data = nullptr;
    ASSERT_EQ(d_->CreateVertexBuffer(sizeof quad, kUsageWriteOnly, kBlendFvf, kPoolManaged, vertices_.back()),
              S_OK);
    ASSERT_EQ(vertices_.back()->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, quad, sizeof quad);
    ASSERT_EQ(vertices_.back()->Unlock(), S_OK);
    d_->SetStreamSource(0, vertices_.back().get(), 0, sizeof(BlendVertex));
  }

  // The quarters of the view the quad covers, left to right: '#' covered.
  std::string Drawn() {
    Image image;
    EXPECT_EQ(d_->Clear(0, nullptr, kClearTarget | kClearZBuffer, kBlack, 1.0f, 0), S_OK);
    EXPECT_EQ(d_->BeginScene(), S_OK);
    EXPECT_EQ(d_->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, 0, 4, 0, 2), S_OK);
    EXPECT_EQ(d_->EndScene(), S_OK);
    EXPECT_EQ(d_->ReadBackBuffer(image), S_OK);
    std::string quarters;
    for (uint32_t q = 0; q < 4; ++q)
      quarters += image.At(q * kSize / 4 + kSize / 8, kSize / 2) != kBlack ? '#' : '.';
    return quarters;
  }

  orv::test::GlWindow window_;
  IDevice* d_ = nullptr;
  std::vector<std::unique_ptr<IVertexBuffer>> vertices_;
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
      {"nothing set yet", 7, -1, {}, "#..."},
      {"past the only one set", 7, 0, ShiftUp(), "#..."},
      {"the last of the 256, never set", 255, -1, {}, "#..."},
      {"set", 7, 7, ShiftRight(), "..#."},
      {"kept while another is set", 7, 0, Matrix{}, "..#."},
      {"set anew", 7, 7, Matrix{}, "#..."},
      {"one set below it, this one never", 200, 100, ShiftUp(), "#..."},
      {"the one set earlier", 100, -1, {}, "...."},
      {"set after the others", 7, 7, ShiftRight(), "..#."},
  };
  for (const Step& step : steps) {
    if (step.setMatrix >= 0) d_->SetTransform(kTsWorld + uint32_t(step.setMatrix), step.value);
    UseQuad(step.quadMatrix);
    EXPECT_EQ(Drawn(), step.drawn) << step.what;
  }
}

TEST_F(GlPaletteTest, AVertexTakesItsWeightOfTheFirstMatrixAndTheRestOfTheSecond) {
  d_->SetTransform(kTsWorld + 7, ShiftRight());
  d_->SetTransform(kTsWorld + 8, Matrix{});
  struct Case {
    float weight;  // on matrix 7, the rest on matrix 8
    const char* drawn;
  };
  for (const Case& c : {Case{1.0f, "..#."}, Case{0.0f, "#..."}, Case{0.5f, ".#.."}}) {
    UseQuad(7, c.weight, 8);
    EXPECT_EQ(Drawn(), c.drawn) << c.weight;
  }
}

}  // namespace
