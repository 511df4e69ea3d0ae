// The list box widget: clicks, hovering and the wheel over its rows, the
// pop-up behaviour under an owner, handlers that free the box or its owner,
// and what it draws.
#include "engine/ui/widgets/list_box/list_box.h"

#include <gtest/gtest.h>

#include "engine/ui/looks/state_look.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "tests/engine/ui/window/ui_fixtures.h"

using namespace VL3D::UI;
using namespace VL3D::UI::testing;

namespace {

// Records the selections a list box hands over, as a drop-down would.
class OwnerWindow final : public CVLWnd {
 public:
  using CVLWnd::CVLWnd;
  HRESULT OnSelChange(int32_t index) override {
    chosen.push_back(index);
    if (heard != nullptr) ++*heard;
    return S_OK;
  }
  std::vector<int32_t> chosen;
  int* heard = nullptr;  // outlives the window
};

class ListBoxTest : public UiTest {
 public:
  ListBoxTest() {
    owner.withArgs = true;
    root = Frame("root", nullptr, {0, 0, 400, 300});
    root->UpdateLayout();
    list = new CVLListBox(&host);
    Place(list, "list", root, {10, 10, 110, 110});  // client (14,14)-(106,106): 3 rows of 25
    list->UpdateLayout();
    for (const char16_t* text : {u"zero", u"one", u"two", u"three", u"four"}) list->AddItem(text, 0);
  }
  ~ListBoxTest() override { host.Destroy(root); }

  // The middle of row r of the view.
  static int32_t RowY(int32_t row) { return 14 + row * 25 + 12; }

  CVLFrame* root = nullptr;
  CVLListBox* list = nullptr;
};

}  // namespace

TEST_F(ListBoxTest, ClicksSelectAndClearWithOneEventPerChange) {
  list->OnLButtonDown(0, 50, RowY(1));
  list->OnLButtonDown(0, 50, RowY(1));  // the same item: nothing
  list->OnLButtonDown(0, 50, RowY(2));
  list->OnLButtonDown(0, 50, RowY(3));  // below the rows in view: cleared
  EXPECT_EQ(owner.Only("onselchange"),
            (std::vector<std::string>{"list:onselchange(1)", "list:onselchange(2)", "list:onselchange(-1)"}));
  EXPECT_EQ(root->FocusedChild(), list);

  list->SetSelectionItem(4);
  list->DeleteItem(4);  // the selected item: cleared without an event
  EXPECT_EQ(list->Selection(), -1);
  EXPECT_EQ(owner.Only("onselchange").size(), 4u);
}

TEST_F(ListBoxTest, HoverSelectsOnlyWithAutoSelection) {
  list->OnMouseMove(0, 50, RowY(0));
  EXPECT_EQ(list->Selection(), -1);
  list->SetAutoSelection(true);
  list->OnMouseMove(0, 50, RowY(2));
  EXPECT_EQ(list->Selection(), 2);
}

TEST_F(ListBoxTest, WheelScrollsWithinTheItems) {
  list->OnMouseWheel(0, 50, 50, -120);
  EXPECT_EQ(list->FirstVisible(), 1);
  list->OnMouseWheel(0, 50, 50, -1200);
  EXPECT_EQ(list->FirstVisible(), 2);
  list->OnLButtonDown(0, 50, RowY(0));
  EXPECT_EQ(list->Selection(), 2);
  list->SetVisible(false);
  EXPECT_EQ(list->OnMouseWheel(0, 50, 50, 120), E_ABORT);
  EXPECT_EQ(list->FirstVisible(), 2);
}

TEST_F(ListBoxTest, AnOwnedListHandsTheChoiceOverAndCloses) {
  auto* dropDown = new OwnerWindow(&host);
  Place(dropDown, "drop", root, {10, 120, 110, 140});
  list->SetOwner(dropDown);
  host.Shared().captureWindow = list;
  host.Shared().captureActive = true;
  list->OnLButtonDown(0, 50, RowY(1));
  EXPECT_EQ(dropDown->chosen, (std::vector<int32_t>{1}));
  EXPECT_FALSE(list->IsVisible());
  EXPECT_EQ(host.Shared().captureWindow, nullptr);
  EXPECT_NE(root->FocusedChild(), list);

  // Focus going elsewhere than the owner closes it too.
  list->SetVisible(true);
  root->SetFocusChild(list, true);
  auto* other = Window("other", root, {200, 10, 250, 30});
  root->SetFocusChild(other, true);
  EXPECT_FALSE(list->IsVisible());
}

TEST_F(ListBoxTest, HandlersThatFreeTheBoxOrItsOwnerEndTheClickSafely) {
  auto* dropDown = new OwnerWindow(&host);
  int heard = 0;
  dropDown->heard = &heard;
  Place(dropDown, "drop", root, {10, 120, 110, 140});
  list->SetOwner(dropDown);
  owner.On("list", kEventSelChange, [&](CVLWnd&) { host.Destroy(dropDown); });
  list->OnLButtonDown(0, 50, RowY(1));
  EXPECT_EQ(list->Selection(), 1);
  EXPECT_FALSE(host.IsLive(dropDown));
  EXPECT_EQ(heard, 0);  // gone before it could hear

  EXPECT_FALSE(list->IsVisible());  // it still closed as a pop-up
  list->SetOwner(nullptr);
  list->SetVisible(true);
  owner.On("list", kEventSelChange, [&](CVLWnd& window) { host.Destroy(&window); });
  list->OnLButtonDown(0, 50, RowY(2));
  EXPECT_FALSE(host.IsLive(list));
}

TEST_F(ListBoxTest, DrawsTheSelectedBandAndTheTextsThatFit) {
  list->SetFont(kStateNormal, "Tahoma", 12, false, 400, 0xFF102030, false);
  list->SetFG(kStateNormal, "band_8x8.png", {0, 0, 8, 8}, kModeStretch, kAlignLeft | kAlignTop, 0,
              0xFFFFFFFF);
  list->PrepareResources(&resources);
  list->SetSelectedColor(0xFFFF0000);
  list->SetSelectionItem(1);
  list->SetAlpha(1.0f);
  RecordingPainter painter;
  list->Draw(painter, 0.0f);
  EXPECT_EQ(painter.calls, (std::vector<std::string>{
                               "stretch (0,0,8,8) to (10,39,106,64) color FFFFFFFF",
                               "text 4 in (15,14,106,39) format 24 color FF102030 outline FF000000 width 0",
                               "text 3 in (15,39,106,64) format 24 color FFFF0000 outline FF000000 width 0",
                               "text 3 in (15,64,106,89) format 24 color FF102030 outline FF000000 width 0",
                           }));
}

TEST_F(ListBoxTest, AScrollBarPagesThroughItemsThatDoNotFit) {
  auto* barStyle = new CVLScrollBar(&host);
  barStyle->SetName("bar");
  barStyle->SetSize(12, 50, false, false);
  owner.styles["bar"] = barStyle;
  // Client (14,14)-(106,114): 100 high, four rows of 25 for ten items.
  list->SetSize(100, 108, false, false);
  list->SetScrollBarStyle("bar");
  for (const char16_t* text : {u"five", u"six", u"seven", u"eight", u"nine"}) list->AddItem(text, 0);
  list->PrepareResources(&resources);
  ASSERT_NE(list->ScrollBar(), nullptr);
  EXPECT_TRUE(list->BarShown());
  EXPECT_EQ(list->PageCount(), 7);
  EXPECT_EQ(RectText(list->ScrollBar()->WindowRect()), "(94,14,106,114)");
  EXPECT_EQ(list->ScrollBar()->Model().PageCount(), 7);

  list->OnMouseWheel(0, 50, 50, -120);
  EXPECT_EQ(list->FirstVisible(), 1);
  EXPECT_EQ(list->ScrollBar()->Model().Position(), 1);
  list->ScrollPage(7);
  list->ScrollPage(-1);
  EXPECT_EQ(list->FirstVisible(), 1);
  list->ScrollPage(6);
  EXPECT_EQ(list->FirstVisible(), 6);
  list->ScrollBar()->Model().SetCurPage(2);  // the bar moved by its own arrows or thumb
  EXPECT_EQ(list->FirstVisible(), 2);

  // A click on the bar presses it and selects nothing; rows end at the bar.
  list->OnLButtonDown(0, 100, 50);
  EXPECT_EQ(list->ScrollBar()->VisualStateValue(), kStatePressed);
  EXPECT_EQ(list->Selection(), -1);
  list->OnLButtonUp(0, 100, 50);
  list->OnLButtonDown(0, 50, RowY(0));
  EXPECT_EQ(list->Selection(), 2);

  // Items that fit hide the bar and give the width back to the rows.
  for (int i = 0; i < 7; ++i) list->DeleteItem(0);
  EXPECT_FALSE(list->BarShown());
  EXPECT_EQ(list->PageCount(), 1);
  EXPECT_EQ(list->FirstVisible(), 0);
  host.Destroy(barStyle);
}
