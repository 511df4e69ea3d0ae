// A list box drawn through the render manager on the OpenGL device and read
// back: its panel, the selected row's band and the item texts, written to a
// PNG to look at.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "engine/gfx/render_manager.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/widgets/list_box/list_box.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "tests/engine/ui/gl_ui_fixture.h"

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;
using namespace ui_gl_test;

namespace {

class ListBoxGlTest : public UiGlTest {
 protected:
  // A light list panel with a grey 4-pixel border, and a blue band for the
  // selected row.
  void MakePanel() {
    MakePicture("ui\\list.png", 12, 12, [](uint32_t x, uint32_t y) -> gfx::Color {
      bool edge = x < 4 || x >= 8 || y < 4 || y >= 8;
      return edge ? 0xFF808890 : 0xFFF0F0F0;
    });
    MakePicture("ui\\band.png", 8, 8, [](uint32_t, uint32_t) -> gfx::Color { return 0xFF3070D0; });
  }
};

TEST_F(ListBoxGlTest, PanelSelectedBandAndItemTexts) {
  MakePanel();
  CVLUiHost host;
  host.SetResources(pictures_.get());
  CVLFrame root(&host);
  root.SetSize(kWidth, kHeight, false, false);
  root.SetClosed(false);

  auto* list = new CVLListBox(&host);
  root.AddChild(list);
  list->SetPosition(20, 10, false, false);
  list->SetSize(200, 120, false, false);
  list->SetBG(kStateNormal, "ui\\list.png", {0, 0, 12, 12}, kModeStretch, 0, 0, 0xFFFFFFFF);
  list->SetFG(kStateNormal, "ui\\band.png", {0, 0, 8, 8}, kModeStretch, 0, 0, 0xFFFFFFFF);
  list->SetFont(kStateNormal, "DejaVu Sans", 14, false, 400, 0xFF202020, false);
  list->SetItemHeight(22);
  list->SetSelectedColor(0xFFFFFFFF);
  list->SetSelectedMargin(true);
  for (const char16_t* text : {u"Online", u"Away", u"Busy", u"Invisible", u"Offline", u"Hidden row"})
    list->AddItem(text, 0);
  root.PrepareResources(pictures_.get());
  root.UpdateLayout();
  list->SetSelectionItem(1);

  gfx::Image image;
  ASSERT_NO_FATAL_FAILURE(DrawAndReadBack(root, "ui_list_box.png", image));

  EXPECT_EQ(Pixel(image, 10, 10), 0xFF303030u);   // outside
  EXPECT_EQ(Pixel(image, 21, 60), 0xFF808890u);   // the border
  EXPECT_EQ(Pixel(image, 210, 20), 0xFFF0F0F0u);  // the first row's background
  EXPECT_EQ(Pixel(image, 210, 45), 0xFF3070D0u);  // the selected band (second row)
  // Dark text on the first row, light text on the band (anti-aliased).
  const auto light = [](gfx::Color c) { return (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0; };
  const auto nearText = [](gfx::Color c) { return (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60; };
  int dark = 0, white = 0;
  for (uint32_t y = 14; y < 36; ++y) {
    for (uint32_t x = 24; x < 90; ++x) dark += nearText(Pixel(image, x, y));
  }
  for (uint32_t y = 36; y < 58; ++y) {
    for (uint32_t x = 24; x < 90; ++x) white += light(Pixel(image, x, y));
  }
  EXPECT_GT(dark, 20);
  EXPECT_GT(white, 20);
}

}  // namespace
