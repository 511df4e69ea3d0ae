// An open drop-down list drawn through the render manager on the OpenGL
// device and read back: the edit field with the chosen item's text, and the
// pop-up list below it on the parent frame with the chosen row's band.
#include <gtest/gtest.h>

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/widgets/drop_down/drop_down.h"
#include "engine/ui/widgets/list_box/list_box.h"
#include "tests/engine/ui/gl_ui_fixture.h"

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;
using namespace ui_gl_test;

namespace {

// Hands the list's style window to the drop-down.
class StyleOwner final : public IWindowOwner {
 public:
  void OnWindowEvent(CVLWnd&, int32_t, const WindowEventArgs&) override {}
  CVLWnd* FindStyleWindow(const char* name) override {
    return style != nullptr && std::strcmp(name, style->Name()) == 0 ? style : nullptr;
  }
  CVLWnd* style = nullptr;
};

class DropDownGlTest : public UiGlTest {
 protected:
  void MakePictures() {
    MakePicture("ui\\field.png", 12, 12, [](uint32_t x, uint32_t y) -> gfx::Color {
      return x < 2 || x >= 10 || y < 2 || y >= 10 ? 0xFF5060A0 : 0xFFFFFFFF;
    });
    MakePicture("ui\\list.png", 12, 12, [](uint32_t x, uint32_t y) -> gfx::Color {
      return x < 4 || x >= 8 || y < 4 || y >= 8 ? 0xFF808890 : 0xFFF0F0F0;
    });
    MakePicture("ui\\band.png", 8, 8, [](uint32_t, uint32_t) -> gfx::Color { return 0xFF3070D0; });
  }
};

TEST_F(DropDownGlTest, AnOpenDropDownShowsItsChoiceAndItsListBelow) {
  MakePictures();
  StyleOwner owner;
  CVLUiHost host(&owner);
  host.SetResources(pictures_.get());
  CVLFrame root(&host);
  root.SetSize(kWidth, kHeight, false, false);
  root.SetClosed(false);

  CVLListBox style(&host);
  style.SetName("PresenceList");
  style.SetBG(kStateNormal, "ui\\list.png", {0, 0, 12, 12}, kModeStretch, 0, 0, 0xFFFFFFFF);
  style.SetFG(kStateNormal, "ui\\band.png", {0, 0, 8, 8}, kModeStretch, 0, 0, 0xFFFFFFFF);
  style.SetFont(kStateNormal, "DejaVu Sans", 13, false, 400, 0xFF202020, false);
  style.SetItemHeight(20);
  style.SetSelectedColor(0xFFFFFFFF);
  owner.style = &style;

  auto* drop = new CVLDropDownList(&host);
  root.AddChild(drop);
  drop->SetPosition(20, 10, false, false);
  drop->SetSize(150, 24, false, false);
  drop->SetImageInsets(2, 4, 2, 2);
  drop->SetTextAlign(kAlignMiddle);
  drop->SetBG(kStateNormal, "ui\\field.png", {0, 0, 12, 12}, kModeStretch, 0, 0, 0xFFFFFFFF);
  drop->SetFont(kStateNormal, "DejaVu Sans", 13, false, 400, 0xFF102040, false);
  drop->SetListStyle("PresenceList");
  drop->SetListHeight(88);
  root.PrepareResources(pictures_.get());
  root.UpdateLayout();
  for (const char16_t* text : {u"Online", u"Away", u"Busy", u"Invisible"}) drop->AddPendingItem(text, 0);
  drop->SetSelectionItem(1);
  drop->PopupList(true);
  ASSERT_TRUE(drop->ListOpen());

  gfx::Image image;
  ASSERT_NO_FATAL_FAILURE(DrawAndReadBack(root, "ui_drop_down_open.png", image));

  EXPECT_EQ(Pixel(image, 10, 10), 0xFF303030u);    // outside
  EXPECT_EQ(Pixel(image, 21, 20), 0xFF5060A0u);    // the field's border
  EXPECT_EQ(Pixel(image, 160, 20), 0xFFFFFFFFu);   // the field, right of its text
  EXPECT_EQ(Pixel(image, 21, 80), 0xFF808890u);    // the list's border, below the field
  EXPECT_EQ(Pixel(image, 160, 40), 0xFFF0F0F0u);   // the first row
  EXPECT_EQ(Pixel(image, 160, 60), 0xFF3070D0u);   // the chosen row's band
  EXPECT_EQ(Pixel(image, 100, 125), 0xFF303030u);  // below the list
  // "Away" in the field: dark text on white.
  int dark = 0;
  for (uint32_t y = 12; y < 32; ++y) {
    for (uint32_t x = 24; x < 80; ++x) dark += (Pixel(image, x, y) & 0xFF) < 0x80;
  }
  EXPECT_GT(dark, 15);
  host.Destroy(drop);
}

}  // namespace
