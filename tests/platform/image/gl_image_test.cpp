// Image files on the OpenGL device: a PNG with alpha and a DXT5 file, made
// into textures from memory and drawn, come back from the back buffer as the
// decoded pixels say.
#include <gtest/gtest.h>

#include "platform/gfx/dxt_decode.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "platform/image/dds_reader.h"
#include "platform/image/texture_from_memory.h"
#include "tests/platform/image/image_files.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"

namespace gfx = platform::gfx;
namespace image = platform::image;

namespace {

// GlWindow opens a 64 x 32 window with its device; device_ only borrows that device, which Close
// ends.
class GlImageTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Open("images", 64, 32));
    device_ = gl_.device();
  }
  void TearDown() override { gl_.Close(); }

  void Draw(gfx::ITexture* texture, float left, float top, float width, float height) {
    orv::test::DrawTexturedQuad(device_, texture, left, top, width, height);
  }

  orv::test::GlWindow gl_;
  gfx::IDevice* device_ = nullptr;
};

TEST_F(GlImageTest, PngAndDxtFilesDrawAsDecoded) {
  // A 24 x 24 PNG: a red ring with a transparent hole on green.
  std::vector<uint32_t> ring(24 * 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      // d is the squared distance from (12, 12). Below 25 the pixel is the transparent hole, below
      // 100 the red ring, and beyond that green: (12, 12) has d 0, (12, 5) has d 49, and (0, 0)
      // has d 288.
      const int d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
      ring[y * 24 + x] = d < 25 ? 0x00000000u : d < 100 ? 0xFFE02020u : 0xFF20A040u;
    }
  }
  // The pixels go through EncodePng as BGRA, so their alpha reaches the file.
  const std::vector<unsigned char> png = test_images::EncodePng(24, 24, ring, PNG_FORMAT_BGRA);
  std::vector<unsigned char> blocks;
  for (int i = 0; i < 8; ++i) {  // 16 x 8 pixels of DXT5: varying alpha and colours
    // Per DXT5 block, the first byte (an alpha endpoint) falls by 20 from block to block and bytes
    // 8 and 11 vary with i, so the eight 4 x 4 blocks decode to different alphas and colours.
    const unsigned char block[16] = {static_cast<unsigned char>(255 - i * 20),
                                     0,
                                     0x88,
                                     0x88,
                                     0x88,
                                     0x88,
                                     0x88,
                                     0x88,
                                     static_cast<unsigned char>(i * 30),
                                     0x1F,
                                     0xE0,
                                     static_cast<unsigned char>(i * 8),
                                     0x1B,
                                     0xE4,
                                     0x1B,
                                     0xE4};
    blocks.insert(blocks.end(), block, block + 16);
  }
  test_images::DdsPixelFormat dxt5;
  dxt5.flags = test_images::kDdsFourCc;
  dxt5.fourCc = 0x35545844;
  const std::vector<unsigned char> dds = test_images::MakeDds(16, 8, 1, dxt5, blocks);

  std::unique_ptr<gfx::ITexture> ringTexture;
  std::unique_ptr<gfx::ITexture> dxtTexture;
  ASSERT_EQ(image::CreateTextureFromFileInMemory(*device_, png.data(), png.size(), ringTexture), S_OK);
  ASSERT_EQ(image::CreateTextureFromFileInMemory(*device_, dds.data(), dds.size(), dxtTexture), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF202060u, 1.0f, 0), S_OK);
  // Alpha blending is switched on with the same two blend factors that the sprite batcher sets for
  // kSpriteAlphaBlend.
  ASSERT_EQ(device_->SetRenderState(gfx::kRsAlphaBlendEnable, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(gfx::kRsSrcBlend, 5), S_OK);
  ASSERT_EQ(device_->SetRenderState(gfx::kRsDestBlend, 6), S_OK);
  ASSERT_EQ(device_->BeginScene(), S_OK);
  Draw(ringTexture.get(), 4, 4, 24, 24);
  Draw(dxtTexture.get(), 40, 4, 16, 8);
  ASSERT_EQ(device_->EndScene(), S_OK);
  gfx::Image shot;
  ASSERT_EQ(device_->ReadBackBuffer(shot), S_OK);
  // The shot is written out as a PNG for inspection, and the write must succeed.
  EXPECT_EQ(gfx::WritePngFile(shot, orv_test::ShotPath("gfx_image_files.png")), S_OK);

  // The ring is drawn at (4, 4), so its centre (12, 12) lands on (16, 16).
  EXPECT_EQ(shot.At(4 + 12, 4 + 12), 0xFF202060u);  // the hole shows the clear colour
  EXPECT_EQ(shot.At(4 + 12, 4 + 5), 0xFFE02020u);
  EXPECT_EQ(shot.At(4, 4), 0xFF20A040u);
  const std::vector<uint32_t> decoded =
      gfx::DecodeBlockLevel(gfx::kFormatDXT5, 16, 8, dds.data() + image::kDdsHeaderSize, 64);
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const uint32_t texel = decoded[y * 16 + x];
      const uint32_t alpha = texel >> 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const int source = texel >> shift & 0xFF;
        const int behind = 0xFF202060u >> shift & 0xFF;
        // The expected channel is source times alpha plus the clear colour times the rest,
        // rounded: alpha 255 gives the texel and alpha 0 the clear colour. Each channel may miss
        // by up to 2.
        const int want = (source * alpha + behind * (255 - alpha) + 127) / 255;
        ASSERT_NEAR(int(shot.At(40 + x, 4 + y) >> shift & 0xFF), want, 2) << x << "," << y;
      }
    }
  }
}

}  // namespace
