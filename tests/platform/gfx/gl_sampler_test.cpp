// The sampler states of stage 0 on the OpenGL device: filters, mip levels
// and address modes change what a textured quad shows, read back.
#include <gtest/gtest.h>

#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"
#include "tests/support/gl_window.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 16;
constexpr Color kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

class GlSamplerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Open("samplers", kWidth, kHeight, false));
    device_ = window_.device();
  }

  // A texture whose level i is filled by pixel(i, x, y); every level written.
  std::unique_ptr<ITexture> Make(uint32_t width, uint32_t height, uint32_t levels,
                                 Color (*pixel)(uint32_t level, uint32_t x, uint32_t y)) {
    std::unique_ptr<ITexture> texture;
    EXPECT_EQ(device_->CreateTexture(width, height, levels, 0, kFormatA8R8G8B8, kPoolManaged, texture), S_OK);
    for (uint32_t level = 0; texture && level < texture->GetLevelCount(); ++level) {
      SurfaceDesc desc;
      EXPECT_EQ(texture->GetLevelDesc(level, desc), S_OK);
      LockedRect locked;
      EXPECT_EQ(texture->LockRect(level, locked, nullptr, 0), S_OK);
      for (uint32_t y = 0; y < desc.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < desc.width; ++x) row[x] = pixel(level, x, y);
      }
      EXPECT_EQ(texture->UnlockRect(level), S_OK);
    }
    return texture;
  }

  // A quad over the pixels [left, left + width) x [0, height) with the
  // texture coordinates (0, 0) to (u, v).
  void Draw(ITexture* texture, float left, float width, float height, float u, float v) {
    const float l = left - 0.5f, t = -0.5f, r = l + width, b = t + height;
    const TransformedVertex quad[4] = {{l, t, 0, 1, 0xFFFFFFFFu, 0, 0},
                                       {r, t, 0, 1, 0xFFFFFFFFu, u, 0},
                                       {l, b, 0, 1, 0xFFFFFFFFu, 0, v},
                                       {r, b, 0, 1, 0xFFFFFFFFu, u, v}};
    ASSERT_EQ(device_->SetTexture(0, texture), S_OK);
    ASSERT_EQ(device_->SetFVF(kFvfTransformedTextured), S_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(kPrimitiveTriangleStrip, 2, quad, sizeof(TransformedVertex)), S_OK);
  }

  void Filters(uint32_t min, uint32_t mag, uint32_t mip) {
    ASSERT_EQ(device_->SetSamplerState(0, kSampMinFilter, min), S_OK);
    ASSERT_EQ(device_->SetSamplerState(0, kSampMagFilter, mag), S_OK);
    ASSERT_EQ(device_->SetSamplerState(0, kSampMipFilter, mip), S_OK);
  }

  Image ReadBack() {
    Image image;
    EXPECT_EQ(device_->ReadBackBuffer(image), S_OK);
    return image;
  }

  orv::test::GlWindow window_;
  IDevice* device_ = nullptr;
};

int Red(Color c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

// Level 0 a checker of single texels; the smaller levels its average grey,
// as a loader's box filter makes them.
Color Checker(uint32_t level, uint32_t x, uint32_t y) {
  if (level > 0) return 0xFF808080u;
  return (x + y) & 1 ? kWhite : kBlack;
}

// Two texels: red on the left, blue on the right.
Color RedBlue(uint32_t, uint32_t x, uint32_t) {
  return x == 0 ? kRed : kBlue;
}

TEST_F(GlSamplerTest, MinifiedWithMipsTheCheckerTurnsGreyAndWithPointItStaysSharp) {
  auto checker = Make(16, 16, 0, Checker);
  ASSERT_NE(checker, nullptr);
  ASSERT_EQ(device_->BeginScene(), S_OK);
  Filters(kFilterPoint, kFilterPoint, kFilterNone);  // a new device's states
  Draw(checker.get(), 0, 4, 4, 1, 1);
  Filters(kFilterLinear, kFilterLinear, kFilterLinear);
  Draw(checker.get(), 8, 4, 4, 1, 1);
  ASSERT_EQ(device_->EndScene(), S_OK);
  const Image image = ReadBack();
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      const Color sharp = image.At(x, y);
      EXPECT_TRUE(sharp == kWhite || sharp == kBlack) << std::hex << sharp;
      EXPECT_NEAR(Red(image.At(8 + x, y)), 0x80, 8) << x << "," << y;
    }
  }
}

TEST_F(GlSamplerTest, MagnifiedLinearBlendsNeighboursAndPointDoesNot) {
  auto pair = Make(2, 1, 1, RedBlue);
  ASSERT_NE(pair, nullptr);
  ASSERT_EQ(device_->SetSamplerState(0, kSampAddressU, 3), S_OK);  // clamp
  Filters(kFilterPoint, kFilterPoint, kFilterNone);
  Draw(pair.get(), 0, 16, 1, 1, 1);
  Filters(kFilterLinear, kFilterLinear, kFilterNone);
  Draw(pair.get(), 32, 16, 1, 1, 1);
  const Image image = ReadBack();
  EXPECT_EQ(image.At(7, 0), kRed);
  EXPECT_EQ(image.At(8, 0), kBlue);
  // Linear: the middle is a mix, the clamped ends keep their colours.
  EXPECT_EQ(image.At(32, 0), kRed);
  EXPECT_EQ(image.At(47, 0), kBlue);
  EXPECT_GT(Red(image.At(39, 0)), 0x40);
  EXPECT_GT(static_cast<int>(image.At(39, 0) & 0xFF), 0x40);
}

TEST_F(GlSamplerTest, AddressModesWrapOrClampBeyondTheEdge) {
  auto pair = Make(2, 1, 1, RedBlue);
  ASSERT_NE(pair, nullptr);
  // Coordinates 0 to 2 over 8 pixels: each texel covers two.
  ASSERT_EQ(device_->SetSamplerState(0, kSampAddressU, 1), S_OK);  // wrap
  Draw(pair.get(), 0, 8, 1, 2, 1);
  ASSERT_EQ(device_->SetSamplerState(0, kSampAddressU, 3), S_OK);  // clamp
  Draw(pair.get(), 16, 8, 1, 2, 1);
  const Image image = ReadBack();
  const Color wrapped[8] = {kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue};
  const Color clamped[8] = {kRed, kRed, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue};
  for (uint32_t x = 0; x < 8; ++x) {
    EXPECT_EQ(image.At(x, 0), wrapped[x]) << x;
    EXPECT_EQ(image.At(16 + x, 0), clamped[x]) << x;
  }
}

}  // namespace
