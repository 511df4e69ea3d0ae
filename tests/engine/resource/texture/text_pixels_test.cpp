/*
 * Checks DrawTextPixels, which renders a string into a row-major buffer of width x height 32-bit
 * pixels in the style a TextLook gives, and the text texture the resource manager makes from a tr|
 * path. In every case checked here, the result holds only a small set of values: 0 for the ground,
 * 0xFF99DDFF for the text and 0xFF333333 for its outline. Bad sizes are refused with E_INVALIDARG.
 */
#include "engine/resource/texture/text_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/gfx/png_file.h"
#include "tests/engine/resource/texture/texture_fixture.h"

namespace VL3D {
namespace {

constexpr uint32_t kWidth = 125;
constexpr uint32_t kHeight = 25;

TEST(TextPixels, TextIsOpaqueInItsTwoColoursOnATransparentGround) {
  std::vector<uint32_t> pixels;
  // "Ab 中文" in GBK.
  ASSERT_EQ(DrawTextPixels("Ab \xd6\xd0\xce\xc4", kWidth, kHeight, TextLook{}, pixels), S_OK);
  // The vector is sized to exactly width x height pixels, and the checks below index it as y *
  // width + x.
  ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
  std::set<uint32_t> colours(pixels.begin(), pixels.end());
  EXPECT_EQ(colours, (std::set<uint32_t>{0, 0xFF99DDFF, 0xFF333333}));
  // All four corners stay transparent, so the text does not reach the edges of a 125 x 25 buffer.
  for (uint32_t corner :
       {pixels.front(), pixels[kWidth - 1], pixels[(kHeight - 1) * kWidth], pixels.back()}) {
    EXPECT_EQ(corner, 0u);
  }
  // Each glyph pixel of the text colour has the outline colour beside it
  // somewhere in its eight neighbours, or more text.
  size_t text = 0;
  // The border rows and columns are skipped, so all eight neighbours of each tested pixel are
  // inside the buffer.
  for (uint32_t y = 1; y + 1 < kHeight; ++y) {
    for (uint32_t x = 1; x + 1 < kWidth; ++x) {
      if (pixels[y * kWidth + x] != 0xFF99DDFF) continue;
      ++text;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) EXPECT_NE(pixels[(y + dy) * kWidth + x + dx], 0u);
      }
    }
  }
  // Requiring more than 20 text pixels keeps the neighbour check from passing on a nearly empty
  // image.
  EXPECT_GT(text, 20u);

  if (const char* dump = std::getenv("ORV_DUMP_TEXT_TEXTURE")) {
    platform::gfx::Image image{kWidth, kHeight, pixels};
    platform::gfx::WritePngFile(image, dump);
  }
}

TEST(TextPixels, WithoutOutlineOnlyTheTextColourIsDrawnAndEmptyTextDrawsNothing) {
  std::vector<uint32_t> pixels;
  TextLook look;
  look.outline = false;
  ASSERT_EQ(DrawTextPixels("Hi", kWidth, kHeight, look, pixels), S_OK);
  EXPECT_EQ(std::set<uint32_t>(pixels.begin(), pixels.end()), (std::set<uint32_t>{0, 0xFF99DDFF}));
  // The same vector is reused, and afterwards only 0 remains, so the call overwrites every earlier
  // pixel.
  ASSERT_EQ(DrawTextPixels("", kWidth, kHeight, TextLook{}, pixels), S_OK);
  EXPECT_EQ(std::set<uint32_t>(pixels.begin(), pixels.end()), std::set<uint32_t>{0});
  // A zero width and a height of 5000 are both refused.
  EXPECT_EQ(DrawTextPixels("Hi", 0, kHeight, TextLook{}, pixels), E_INVALIDARG);
  EXPECT_EQ(DrawTextPixels("Hi", kWidth, 5000, TextLook{}, pixels), E_INVALIDARG);
}

using testing::Textures;
namespace gfx = platform::gfx;

TEST_F(Textures, ATextTextureIsDrawnOpaqueOnATransparentGround) {
  CVLTexture* text = Load("tr|Hello", true);
  // The texture is loaded with async set, yet no job is queued, because a text texture is made at
  // load time.
  EXPECT_TRUE(host_.jobs.empty());
  EXPECT_EQ(text->Kind(), kTextureText);
  EXPECT_EQ(text->State(), kResourceLoaded);
  ASSERT_EQ(text->MakeReady(), 1);
  gfx::RecordingTexture& made = Recorded(text->GetD3DTexture());
  std::set<gfx::Color> colours;
  for (uint32_t y = 0; y < kTextTextureHeight; ++y) {
    for (uint32_t x = 0; x < kTextTextureWidth; ++x) colours.insert(made.PixelAt(0, x, y));
  }
  EXPECT_EQ(colours, (std::set<gfx::Color>{0, 0xFF99DDFF, 0xFF333333}));
  EXPECT_EQ(made.PixelAt(0, 0, 0), 0u);
  EXPECT_EQ(made.PixelAt(0, kTextTextureWidth - 1, kTextTextureHeight - 1), 0u);
  text->Release();
}

}  // namespace
}  // namespace VL3D
