// Textures on the OpenGL device: what is written through a lock is what a
// textured quad shows, for each texture format, read back from the device.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/dxt_decode.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/gl/gl_texture.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"

using namespace platform::gfx;

namespace {

// The back buffer is 64 x 48, large enough for every quad below; the 64 x 32 texture in the
// held-bytes test fills its full width.
constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

// The fixture opens a bare window and creates its own device through a GlDriver with software
// vertex processing, so it owns the device outright.
class GlTextureTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.OpenWindow("textures", kWidth, kHeight));
    PresentParameters p;
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    ASSERT_EQ(driver_.CreateDevice(window_.window(), kCreateSoftwareVertexProcessing, p, device_), S_OK);
  }
  // The device is released before the window it was created on is closed, so it never outlives
  // that window.
  void TearDown() override {
    device_.reset();
    window_.Close();
  }

  // Draws the texture 1:1 with its top-left texel at (left, top).
  void DrawAt(ITexture* texture, float left, float top, uint32_t width, uint32_t height) {
    // Direct3D pixel centres are whole numbers: the quad's edges lie on the halves.
    const float l = left - 0.5f;
    // With left 5 and width 30, l is 4.5 and r is 34.5: the quad covers the pixel centres 5 to 34,
    // exactly 30 pixels, one per texel.
    const float t = top - 0.5f;
    const float r = l + static_cast<float>(width);
    const float b = t + static_cast<float>(height);
    // Texture coordinates run from 0 to 1 across the quad, so a quad as large as the texture maps
    // texel x to pixel left + x.
    const TransformedVertex quad[4] = {{l, t, 0, 1, 0xFFFFFFFFu, 0, 0},
                                       {r, t, 0, 1, 0xFFFFFFFFu, 1, 0},
                                       {l, b, 0, 1, 0xFFFFFFFFu, 0, 1},
                                       {r, b, 0, 1, 0xFFFFFFFFu, 1, 1}};
    ASSERT_EQ(device_->SetTexture(0, texture), S_OK);
    ASSERT_EQ(device_->SetFVF(kFvfTransformedTextured), S_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(kPrimitiveTriangleStrip, 2, quad, sizeof(TransformedVertex)), S_OK);
  }

  // Creates one level and writes it as 32-bit pixels, so it only suits four-byte formats; it
  // returns null when creation fails, which is why callers assert on the result.
  std::unique_ptr<ITexture> MakeFilled(uint32_t format, uint32_t width, uint32_t height,
                                       uint32_t (*pixel)(uint32_t x, uint32_t y)) {
    std::unique_ptr<ITexture> texture;
    EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, format, kPoolManaged, texture), S_OK);
    if (!texture) return nullptr;
    LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
    EXPECT_GE(locked.pitch, static_cast<int32_t>(width * 4));
    for (uint32_t y = 0; y < height; ++y) {
      // Rows are stepped by the pitch in bytes, which may be wider than width * 4.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(locked.bits) + y * locked.pitch);
      for (uint32_t x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    EXPECT_EQ(texture->UnlockRect(0), S_OK);
    return texture;
  }

  Image ReadBack() {
    Image image;
    EXPECT_EQ(device_->ReadBackBuffer(image), S_OK);
    return image;
  }

  orv::test::GlWindow window_;
  GlDriver driver_;
  std::unique_ptr<IDevice> device_;
};

// Red is x * 8, green is y * 16 and blue alternates 0 and 0xFF like a checker; for example (3, 2)
// gives 0xFF1820FF. Each channel fits in a byte only for x < 32 and y < 16.
uint32_t Gradient(uint32_t x, uint32_t y) {
  return 0xFF000000u | (x * 8) << 16 | (y * 16) << 8 | ((x + y) & 1 ? 0xFF : 0x00);
}

// The pixels are compared exactly, texel by texel, on a 30 x 13 texture whose sides are not powers
// of two.
TEST_F(GlTextureTest, AQuadShowsEveryTexelOfANonPowerOfTwoTexture) {
  auto texture = MakeFilled(kFormatA8R8G8B8, 30, 13, Gradient);
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000040u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->BeginScene(), S_OK);
  DrawAt(texture.get(), 5, 7, 30, 13);
  ASSERT_EQ(device_->EndScene(), S_OK);
  const Image image = ReadBack();
  // The screenshot's result is checked separately; the pixel checks below compare the image in
  // memory.
  EXPECT_EQ(WritePngFile(image, orv_test::ShotPath("gfx_textured_quad.png")), S_OK);
  for (uint32_t y = 0; y < 13; ++y) {
    for (uint32_t x = 0; x < 30; ++x) ASSERT_EQ(image.At(5 + x, 7 + y), Gradient(x, y)) << x << "," << y;
  }
  // These four pixels lie just outside each edge of the quad and must still show the clear colour,
  // so the quad covers no extra row or column.
  EXPECT_EQ(image.At(4, 7), 0xFF000040u);
  EXPECT_EQ(image.At(35, 7), 0xFF000040u);
  EXPECT_EQ(image.At(5, 6), 0xFF000040u);
  EXPECT_EQ(image.At(5, 20), 0xFF000040u);
}

TEST_F(GlTextureTest, AlphaBlendsAndXrgbIsSampledOpaque) {
  // Both textures hold half-transparent red; only the one with alpha blends.
  auto argb = MakeFilled(kFormatA8R8G8B8, 8, 8, [](uint32_t, uint32_t) { return 0x80FF0000u; });
  // Its alpha byte is zero, yet for an X8 format it must be ignored, so the quad draws opaque red.
  auto xrgb = MakeFilled(kFormatX8R8G8B8, 8, 8, [](uint32_t, uint32_t) { return 0x00FF0000u; });
  ASSERT_EQ(device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF0000FFu, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderState(kRsAlphaBlendEnable, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(kRsSrcBlend, 5), S_OK);   // source alpha
  ASSERT_EQ(device_->SetRenderState(kRsDestBlend, 6), S_OK);  // inverse source alpha
  // A texture never written holds zeros: transparent black.
  std::unique_ptr<ITexture> untouched;
  // Zero levels asks for a full chain; its texels are left unwritten.
  ASSERT_EQ(device_->CreateTexture(8, 8, 0, 0, kFormatA8R8G8B8, kPoolManaged, untouched), S_OK);
  DrawAt(argb.get(), 0, 0, 8, 8);
  DrawAt(xrgb.get(), 16, 0, 8, 8);
  DrawAt(untouched.get(), 32, 0, 8, 8);
  const Image image = ReadBack();
  // The untouched texture covers pixels 32 to 39; zero alpha leaves the blue clear colour
  // unchanged.
  EXPECT_EQ(image.At(35, 3), 0xFF0000FFu);
  const Color blended = image.At(3, 3);
  // 0x80 alpha over blue gives red of about 0xFF * 0x80 / 0xFF = 0x80 and blue of about 0xFF *
  // 0x7F / 0xFF = 0x7F.
  EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 0x80, 2);
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 0x7F, 2);
  EXPECT_EQ(image.At(19, 3), 0xFFFF0000u);
}

// The driver keeps the levels, so a texture written whole holds no second
// copy of its bytes. A later lock reads them back from the driver first; one
// that only read lets them go again, one that wrote a part (as a glyph page
// is written) keeps them, and what is drawn is what was written.
TEST_F(GlTextureTest, ALevelWrittenWholeIsKeptByTheDriverAlone) {
  // Red x * 4 stays below 256 for x < 64 and green y * 8 for y < 32; blue x ^ y varies texel by
  // texel.
  auto pattern = [](uint32_t x, uint32_t y) {
    return 0xFF000000u | (x * 4) << 16 | (y * 8) << 8 | ((x ^ y) & 0xFF);
  };
  auto texture = MakeFilled(kFormatA8R8G8B8, 64, 32, pattern);
  ASSERT_NE(texture, nullptr);
  const auto& gl = static_cast<const GlTexture&>(*texture);
  // After a lock that wrote the whole level, the texture holds no copy of its bytes.
  EXPECT_EQ(gl.HeldBytes(), 0u);

  // The lock's pointer starts at the rectangle's top-left texel (8, 4); the loops read the 8 x 8
  // texels up to right 16 and bottom 12.
  const Rect part{8, 4, 16, 12};
  LockedRect locked;
  ASSERT_EQ(texture->LockRect(0, locked, &part, kLockReadOnly), S_OK);
  for (uint32_t y = 0; y < 8; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<unsigned char*>(locked.bits) + y * locked.pitch);
    for (uint32_t x = 0; x < 8; ++x) ASSERT_EQ(row[x], pattern(8 + x, 4 + y)) << x << "," << y;
  }
  ASSERT_EQ(texture->UnlockRect(0), S_OK);
  // A read-only lock leaves nothing held afterwards.
  EXPECT_EQ(gl.HeldBytes(), 0u);

  ASSERT_EQ(texture->LockRect(0, locked, &part, 0), S_OK);
  for (uint32_t y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(locked.bits) + y * locked.pitch);
    for (uint32_t x = 0; x < 8; ++x) row[x] = 0xFFFFFFFFu;
  }
  ASSERT_EQ(texture->UnlockRect(0), S_OK);
  // A written partial lock keeps the whole level: 64 * 32 * 4 = 8192 bytes.
  EXPECT_EQ(gl.HeldBytes(), 64u * 32u * 4u);

  DrawAt(texture.get(), 0, 0, 64, 32);
  const Image image = ReadBack();
  // (8, 4) and (15, 11) are the rectangle's corners; (16, 11) lies just right of it and (40, 30)
  // far outside, keeping the pattern.
  EXPECT_EQ(image.At(8, 4), 0xFFFFFFFFu);
  EXPECT_EQ(image.At(15, 11), 0xFFFFFFFFu);
  EXPECT_EQ(image.At(16, 11), pattern(16, 11));
  EXPECT_EQ(image.At(40, 30), pattern(40, 30));
}

TEST_F(GlTextureTest, APartialLockUpdatesOnlyItsRectangle) {
  auto texture = MakeFilled(kFormatA8R8G8B8, 16, 16, [](uint32_t, uint32_t) { return 0xFF00FF00u; });
  LockedRect locked;
  // The rectangle spans x 4 to 6 and y 6 to 7, 3 x 2 texels, matching the loops below.
  const Rect part{4, 6, 7, 8};
  ASSERT_EQ(texture->LockRect(0, locked, &part, 0), S_OK);
  LockedRect again;
  // A level that is already locked refuses a second lock.
  EXPECT_EQ(texture->LockRect(0, again, nullptr, 0), kInvalidCall);  // already locked
  for (int y = 0; y < 2; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(locked.bits) + y * locked.pitch);
    for (int x = 0; x < 3; ++x) row[x] = 0xFFFFFFFFu;
  }
  ASSERT_EQ(texture->UnlockRect(0), S_OK);
  // A second unlock without a lock is refused too.
  EXPECT_EQ(texture->UnlockRect(0), kInvalidCall);
  // A right edge of 17 runs past the 16-texel width, so the lock is refused.
  const Rect outside{0, 0, 17, 1};
  EXPECT_EQ(texture->LockRect(0, again, &outside, 0), kInvalidCall);
  DrawAt(texture.get(), 0, 0, 16, 16);
  const Image image = ReadBack();
  EXPECT_EQ(image.At(4, 6), 0xFFFFFFFFu);
  EXPECT_EQ(image.At(6, 7), 0xFFFFFFFFu);
  // (7, 7) lies right of the rectangle, (4, 8) below it and (3, 6) left of it.
  EXPECT_EQ(image.At(7, 7), 0xFF00FF00u);
  EXPECT_EQ(image.At(4, 8), 0xFF00FF00u);
  EXPECT_EQ(image.At(3, 6), 0xFF00FF00u);
}

TEST_F(GlTextureTest, Dxt1BlocksDrawAsTheirColours) {
  // One 8 x 4 level: a red block, then a block whose index 3 is transparent
  // (colour 0 <= colour 1) over the blue clear colour.
  std::unique_ptr<ITexture> texture;
  ASSERT_EQ(device_->CreateTexture(8, 4, 1, 0, kFormatDXT1, kPoolManaged, texture), S_OK);
  LockedRect locked;
  ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
  // 8 x 4 texels are one row of two 4 x 4 blocks of 8 bytes each, so the pitch is 16.
  ASSERT_EQ(locked.pitch, 16);
  const unsigned char blocks[16] = {0x00, 0xF8, 0x00, 0xF8, 0,    0,    0,    0,      // red, all index 0
                                    0x00, 0x00, 0xE0, 0x07, 0xFF, 0xFF, 0xFF, 0xFF};  // black/green, index 3
  std::memcpy(locked.bits, blocks, sizeof blocks);
  ASSERT_EQ(texture->UnlockRect(0), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF0000FFu, 1.0f, 0), S_OK);
  // Blending lets the transparent texels of the second block show the clear colour, as (6, 2)
  // checks.
  ASSERT_EQ(device_->SetRenderState(kRsAlphaBlendEnable, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(kRsSrcBlend, 5), S_OK);
  ASSERT_EQ(device_->SetRenderState(kRsDestBlend, 6), S_OK);
  DrawAt(texture.get(), 0, 0, 8, 4);
  const Image image = ReadBack();
  EXPECT_EQ(image.At(1, 1), 0xFFFF0000u);
  EXPECT_EQ(image.At(6, 2), 0xFF0000FFu);
}

// Blocks reach GL compressed where S3TC is available and decoded where not;
// both hold the pixels our decoder gives (the driver's own decoding within
// its rounding).
TEST_F(GlTextureTest, BlockLevelsHoldTheDecodedPixelsWithOrWithoutS3tc) {
  unsigned char blocks[3 * 16];
  // Arbitrary bytes; the expected pixels come from the decoder, not from this pattern.
  for (size_t i = 0; i < sizeof blocks; ++i) blocks[i] = static_cast<unsigned char>(i * 37 + 11);
  const std::vector<uint32_t> expected = DecodeBlockLevel(kFormatDXT5, 12, 3, blocks, 48);
  for (bool native : {true, false}) {
    SCOPED_TRACE(native);
    // The texture is built directly, with fresh bindings, once taking the compressed path and once
    // the decoded one.
    GlTexture texture(std::make_shared<TextureBindings>(), native);
    ASSERT_EQ(texture.Create(12, 3, 1, 0, kFormatDXT5, kPoolManaged, kMaxTextureSize), S_OK);
    LockedRect locked;
    ASSERT_EQ(texture.LockRect(0, locked, nullptr, 0), S_OK);
    // 12 x 3 DXT5 texels are one row of three 16-byte blocks, 48 bytes.
    ASSERT_EQ(locked.pitch, 48);
    std::memcpy(locked.bits, blocks, sizeof blocks);
    ASSERT_EQ(texture.UnlockRect(0), S_OK);
    std::vector<uint32_t> pixels(12 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA with the reversed 8-8-8-8 type packs each texel as a 32-bit value with alpha at the
    // top, the same layout as the decoder's output.
    glGetTextureImage(texture.Name(), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                      static_cast<GLsizei>(pixels.size() * 4), pixels.data());
    // Drivers round the interpolated colours their own way, within a step.
    for (size_t i = 0; i < pixels.size(); ++i) {
      // Each of the four channels is compared on its own; the decoded path must match exactly.
      for (int shift = 0; shift < 32; shift += 8) {
        const int got = static_cast<int>(pixels[i] >> shift & 0xFF);
        const int want = static_cast<int>(expected[i] >> shift & 0xFF);
        ASSERT_NEAR(got, want, native ? 2 : 0) << i;
      }
    }
  }
}

TEST_F(GlTextureTest, ChainsBindingsAndRefusals) {
  std::unique_ptr<ITexture> texture;
  ASSERT_EQ(device_->CreateTexture(40, 10, 0, 0, kFormatA8R8G8B8, kPoolManaged, texture), S_OK);
  ASSERT_EQ(texture->GetLevelCount(), 6u);  // 40x10, 20x5, 10x2, 5x1, 2x1, 1x1
  SurfaceDesc desc;
  ASSERT_EQ(texture->GetLevelDesc(3, desc), S_OK);
  EXPECT_EQ(desc.width, 5u);
  EXPECT_EQ(desc.height, 1u);
  EXPECT_EQ(desc.format, kFormatA8R8G8B8);
  // Only levels 0 to 5 exist.
  EXPECT_EQ(texture->GetLevelDesc(6, desc), kInvalidCall);

  ASSERT_EQ(device_->SetTexture(0, texture.get()), S_OK);
  ITexture* bound = nullptr;
  ASSERT_EQ(device_->GetTexture(0, bound), S_OK);
  EXPECT_EQ(bound, texture.get());
  texture.reset();  // destroying a bound texture unbinds it
  ASSERT_EQ(device_->GetTexture(0, bound), S_OK);
  EXPECT_EQ(bound, nullptr);
  // Stage index 8 is refused.
  EXPECT_EQ(device_->SetTexture(8, nullptr), kInvalidCall);

  std::unique_ptr<ITexture> refused;
  // Zero width, a depth format, usage 1 and a width above the maximum are each refused, and the
  // output stays null.
  EXPECT_EQ(device_->CreateTexture(0, 4, 1, 0, kFormatA8R8G8B8, kPoolManaged, refused), kInvalidCall);
  EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, kFormatD24X8, kPoolManaged, refused), kInvalidCall);
  EXPECT_EQ(device_->CreateTexture(4, 4, 1, 1, kFormatA8R8G8B8, kPoolManaged, refused), kInvalidCall);
  EXPECT_EQ(device_->CreateTexture(kMaxTextureSize + 1, 4, 1, 0, kFormatA8R8G8B8, kPoolManaged, refused),
            kInvalidCall);
  EXPECT_EQ(refused, nullptr);
  const TransformedVertex v[3] = {};
  EXPECT_EQ(device_->SetFVF(kFvfXyz), S_OK);
  // Under the plain-position FVF, this draw from memory is refused.
  EXPECT_EQ(device_->DrawPrimitiveUP(kPrimitiveTriangleList, 1, v, sizeof(TransformedVertex)), kInvalidCall);
}

}  // namespace
