// An avatar's name label drawn on the OpenGL device and read back: the name
// and the chat line in white where the avatar placed the label, faded by its
// alpha, and nothing for a hidden label or one placed at no number. Written
// to player-label.png to look at.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "client/scene/player_label_view.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "tests/engine/ui/gl_ui_fixture.h"

using namespace VL3D;
using namespace VL3D::UI;
using VL3D::Game::LabelDrawContext;
using VL3D::Game::LabelMarkup;
using VL3D::Game::PlayerLabel;
using VL3D::Game::PlayerLabelView;
namespace gfx = platform::gfx;
using namespace ui_gl_test;

namespace {

class PlayerLabelGlTest : public UiGlTest {
 protected:
  // Draws the label and counts the near-white pixels inside and outside its box.
  struct Counts {
    int inside = 0, outside = 0;
    uint32_t brightest = 0;
  };
  Counts DrawLabel(PlayerLabelView& view, const PlayerLabel& label, const char* png) {
    struct Drawer {
      PlayerLabelView& view;
      const PlayerLabel& label;
      IUiResources* resources;
      void Draw(IUiPainter& painter, float dt) {
        view.Draw(label, LabelDrawContext{&painter, resources}, dt);
      }
    } drawer{view, label, pictures_.get()};
    gfx::Image image;
    DrawAndReadBack(drawer, png, image);
    Counts counts;
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) {
        const gfx::Color c = Pixel(image, x, y);
        const uint32_t g = (c >> 8) & 0xFF;
        if (g <= 0x80) continue;
        const bool in = x >= 40 && x < 240 && y >= 30 && y < 90;
        (in ? counts.inside : counts.outside)++;
        if (in && g > counts.brightest) counts.brightest = g;
      }
    }
    return counts;
  }
};

TEST_F(PlayerLabelGlTest, ShownWhereThePlayerPutItFadedAndNotWhenHidden) {
  PlayerLabelView view;
  PlayerLabel label;
  label.Show(LabelMarkup("Alice", "hello <there>"), 10.0f);
  label.alpha = 1.0f;
  label.left = 40.0f;
  label.top = 30.0f;
  const Counts full = DrawLabel(view, label, "player-label.png");
  EXPECT_GT(full.inside, 40);
  EXPECT_EQ(full.outside, 0);
  EXPECT_GT(full.brightest, 0xF0u);
  ASSERT_NE(view.View(), nullptr);

  label.alpha = 0.6f;
  const Counts faded = DrawLabel(view, label, "player-label-faded.png");
  EXPECT_LT(faded.brightest, 0xB0u);

  label.alpha = 1.0f;
  label.left = NAN;
  EXPECT_EQ(DrawLabel(view, label, "player-label-nan.png").inside, 0);
  label.left = 40.0f;
  label.top = 3.0e9f;  // far off the screen: placed at a bound, not wrapped
  EXPECT_EQ(DrawLabel(view, label, "player-label-far.png").inside, 0);
  label.top = 30.0f;
  label.shown = false;
  EXPECT_EQ(DrawLabel(view, label, "player-label-hidden.png").inside, 0);
}

}  // namespace
