// An avatar's name label drawn on the OpenGL device and read back: the name
// and the chat line in white where the avatar placed the label, faded by its
// alpha, and nothing for a hidden label or one placed at no number; the home
// controller's labels of two people close together, a chat line over a
// name. Written to player-label*.png to look at.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "client/scene/player_label_view.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "platform/text/codepage.h"
#include "tests/client/home/home_test_support.h"
#include "tests/engine/ui/gl_ui_fixture.h"

using namespace VL3D;
using namespace VL3D::UI;
using VL3D::Game::LabelDrawContext;
using VL3D::Game::LabelMarkup;
using VL3D::Game::NameLabelWidth;
using VL3D::Game::NameMarkup;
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

// Two people close together: the nearer one's name label lies on the
// farther one's chat line. Drawn by the home controller, the line comes
// over the name, whatever their depths: its box is as it is alone. The
// line, longer than its box holds, keeps the speaker's name and its
// beginning, and is cut at its end with "…".
TEST_F(PlayerLabelGlTest, AChatLineIsDrawnOverANearerNameAndKeepsItsSpeakerAndBeginning) {
  MakePicture("label\\panel.png", 4, 4, [](uint32_t, uint32_t) -> gfx::Color { return 0xFF202428; });
  CVLRichView style;  // the look the style sheet gives every label: a dark backing
  style.SetImageInsets(8, 4, 8, 4);
  style.SetBG(kStateNormal, "label\\panel.png", {0, 0, 4, 4}, kModeStretch, 0, 0, 0xFFFFFFFF);
  style.SetFont(kStateNormal, "\xcb\xce\xcc\xe5", 14, false, 400, 0xFFFFFFFF, false);

  // "是啊, 欢迎来我家! " six times: five rows and more at the box's width.
  std::string line;
  for (int i = 0; i < 6; ++i) line += "\xca\xc7\xb0\xa1, \xbb\xb6\xd3\xad\xc0\xb4\xce\xd2\xbc\xd2! ";
  PlayerLabel said, name;
  said.SetRest(NameMarkup("1006"), NameLabelWidth("1006"));
  said.ShowLine("1006", line, 10.0f);
  name.SetRest(NameMarkup("1005"), NameLabelWidth("1005"));
  said.alpha = name.alpha = 1.0f;
  said.left = 20.0f;
  said.top = 20.0f;
  name.left = 150.0f;  // over the line's right side, and a little below its box
  name.top = 64.0f;

  orv_test::HomeFixture home;
  home.EnterWithUsers();
  PlayerLabelView saidView, nameView;
  const struct {
    uint32_t user;
    PlayerLabel& label;
    PlayerLabelView& view;
    float depth;
  } people[] = {{5, name, nameView, 0.2f}, {6, said, saidView, 0.8f}};
  for (const auto& person : people) {
    orv_test::RecordingAvatar& avatar = *home.User(person.user);
    avatar.labelVisible = true;
    avatar.labelShowsLine = person.label.ShowsLine();
    avatar.labelDepth = person.depth;
    avatar.drawLabel = [&person](void* context) {
      person.view.Draw(person.label, *static_cast<const LabelDrawContext*>(context), 0.0f);
    };
  }
  struct Drawer {
    std::function<void(const LabelDrawContext&)> draw;
    IUiResources* resources;
    const CVLWnd* style;
    void Draw(IUiPainter& painter, float) { draw(LabelDrawContext{&painter, resources, style}); }
  };
  Drawer both{[&](const LabelDrawContext& context) {
                home.home.DrawLabels(const_cast<LabelDrawContext*>(&context), 0);
              },
              pictures_.get(), &style};
  Drawer alone{[&](const LabelDrawContext& context) { saidView.Draw(said, context, 0.0f); }, pictures_.get(),
               &style};
  gfx::Image together, lineAlone;
  ASSERT_NO_FATAL_FAILURE(DrawAndReadBack(both, "player-label-over-name.png", together));
  ASSERT_NO_FATAL_FAILURE(DrawAndReadBack(alone, "player-label-line-alone.png", lineAlone));

  int differ = 0, nameOutside = 0;
  for (uint32_t y = 0; y < together.height; ++y) {
    for (uint32_t x = 0; x < together.width; ++x) {
      const bool inLine =
          x >= 20 && x < 20 + uint32_t(said.width) && y >= 20 && y < 20 + uint32_t(said.height);
      if (Pixel(together, x, y) == Pixel(lineAlone, x, y)) continue;
      (inLine ? differ : nameOutside)++;
    }
  }
  EXPECT_EQ(differ, 0) << "the name shows through the chat line";
  EXPECT_GT(nameOutside, 0) << "the name label was not drawn";

  const CVLRichView* view = saidView.View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ScrollPosition(), 0);
  EXPECT_EQ(view->ScrollRange(), 0) << "the cut line does not fit its box";
  const std::string shown = platform::text::Utf16ToGbk(view->Text().View());
  const std::string start = "<p align=\"center\"><b>1006</b><BR>" + line.substr(0, 16);
  EXPECT_EQ(shown.rfind(start, 0), 0u) << shown;
  EXPECT_TRUE(shown.ends_with(std::string(VL3D::Game::kLabelEllipsis) + "</p>")) << shown;
  EXPECT_LT(shown.size(), LabelMarkup("1006", line).size()) << shown;
}

}  // namespace
