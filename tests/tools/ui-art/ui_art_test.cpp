// The look images: what the command writes reads back through the texture
// layer's image reader at the listed sizes, nine-part images cut cleanly at
// their insets, and the button states can be told apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/image/pixel_image.h"
#include "tests/support/temp_folder.h"
#include "tools/ui-art/art_table.h"

namespace {

using orv::art::ArtImage;
using orv::art::ArtImages;
using orv::art::Canvas;
using orv::art::PaintArtImage;

TEST(UiArtTest, TheCommandWritesEveryListedImageReadableAtItsSize) {
  orv::test::TempFolder folder;
  const std::string out = folder / "Content/vluisys/art";
  ASSERT_EQ(std::system((std::string(UI_ART_PROGRAM) + " '" + out + "'").c_str()), 0);
  std::set<std::string> names;
  for (const ArtImage& row : ArtImages()) {
    SCOPED_TRACE(row.file);
    EXPECT_TRUE(names.insert(row.file).second) << "listed twice";
    const std::string bytes = orv::test::ReadAll(out + "/" + row.file);
    platform::image::PixelImage image;
    ASSERT_EQ(platform::image::ReadPixelImage(bytes.data(), bytes.size(), image), S_OK);
    EXPECT_EQ(image.width, row.width);
    EXPECT_EQ(image.height, row.height);
    const bool drawn =
        std::any_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return (p >> 24) > 40; });
    EXPECT_TRUE(drawn) << "nothing was painted";
  }
  EXPECT_NE(std::system((std::string(UI_ART_PROGRAM) + " /proc/no-such/folder 2>/dev/null").c_str()), 0);
}

// A nine-part image stretches its edges and centre; it reads right at any
// size only when its halves mirror each other and the insets leave a centre.
TEST(UiArtTest, NinePartImagesAreSymmetricWithRoundedCornersInsideTheirInsets) {
  for (const ArtImage& row : ArtImages()) {
    if (row.inset == 0) continue;
    SCOPED_TRACE(row.file);
    EXPECT_LT(2 * row.inset, std::min(row.width, row.height));
    const Canvas canvas = PaintArtImage(row);
    for (int32_t y = 0; y < row.height; ++y) {
      for (int32_t x = 0; x < row.width / 2; ++x) {
        ASSERT_NEAR(canvas.At(x, y).a, canvas.At(row.width - 1 - x, y).a, 0.02f) << x << "," << y;
      }
    }
    EXPECT_LT(canvas.At(0, 0).a, 0.1f) << "corners are rounded";
    EXPECT_GT(canvas.At(row.width / 2, row.height / 2).a, 0.05f) << "the centre is filled";
  }
}

TEST(UiArtTest, ButtonStatesDifferAndTheDisabledOneIsGrey) {
  auto centre = [](const char* file) {
    const ArtImage* row = orv::art::FindArtImage(file);
    EXPECT_NE(row, nullptr) << file;
    return row ? PaintArtImage(*row).At(row->width / 2, row->height / 2) : orv::art::Rgba{};
  };
  auto saturation = [](const orv::art::Rgba& c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
  };
  const orv::art::Rgba states[] = {centre("button_normal.png"), centre("button_hover.png"),
                                   centre("button_pressed.png"), centre("button_disabled.png")};
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      const float distance = std::abs(states[i].r - states[j].r) + std::abs(states[i].g - states[j].g) +
                             std::abs(states[i].b - states[j].b);
      EXPECT_GT(distance, 0.05f) << "states " << i << " and " << j;
    }
  }
  EXPECT_GT(states[1].r + states[1].g + states[1].b, states[0].r + states[0].g + states[0].b)
      << "hover is lighter";
  EXPECT_LT(saturation(states[3]), 0.5f * saturation(states[0]));
}

}  // namespace
