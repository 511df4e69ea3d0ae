// The drop-down list: its pop-up on the parent frame (opening, closing,
// placement, capture), choosing items, typing into an editable one, focus,
// and handlers or frames that free the drop-down, its list or both.
#include "engine/ui/widgets/drop_down/drop_down.h"

#include <gtest/gtest.h>

#include "engine/ui/widgets/list_box/list_box.h"
#include "engine/ui/widgets/text_box/text_box.h"
#include "tests/engine/ui/window/ui_fixtures.h"

using namespace VL3D::UI;
using namespace VL3D::UI::testing;

namespace {

class DropDownTest : public UiTest {
 public:
  DropDownTest() {
    owner.withArgs = true;
    style = new CVLListBox(&host);
    style->SetName("liststyle");
    owner.styles["liststyle"] = style;
    root = Frame("root", nullptr, {0, 0, 400, 300});
    root->UpdateLayout();
    drop = Make("drop", {10, 10, 110, 30});
  }
  ~DropDownTest() override {
    host.Destroy(root);
    host.Destroy(style);
  }

  CVLDropDownList* Make(const char* name, Rect rect) {
    auto* made = new CVLDropDownList(&host);
    Place(made, name, root, rect);
    made->SetListStyle("liststyle");
    made->UpdateLayout();
    made->PrepareResources(&resources);
    for (const char16_t* text : {u"red", u"green", u"blue"}) made->InsertItem(99, text, 7);
    return made;
  }
  CVLListBox* List() { return drop->List(); }
  // The events of one kind one window heard.
  std::vector<std::string> Of(const std::string& name, const std::string& event) {
    std::vector<std::string> out;
    for (const std::string& e : owner.Only(event)) {
      if (e.rfind(name + ":", 0) == 0) out.push_back(e);
    }
    return out;
  }
  // The middle of row r of the open list (client inset 4, rows of 25).
  int32_t RowY(int32_t row) { return List()->WindowRect().top + 4 + row * 25 + 12; }
  std::string Text(const CVLWnd& window) {
    return std::string(window.Text().View().begin(), window.Text().View().end());
  }

  CVLListBox* style = nullptr;
  CVLFrame* root = nullptr;
  CVLDropDownList* drop = nullptr;
};

}  // namespace

TEST_F(DropDownTest, AReadOnlyDropDownOpensAndClosesItsListOnTheParentFrame) {
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->Parent(), root);
  EXPECT_STREQ(List()->Name(), CVLDropDownList::kListName);
  EXPECT_FALSE(List()->IsVisible());
  EXPECT_EQ(RectText(List()->WindowRect()), "(10,30,110,110)");
  EXPECT_EQ(List()->ItemCount(), 3);
  EXPECT_EQ(drop->ItemHeight(), 25);  // taken from the list

  drop->OnLButtonDown(0, 50, 20);
  EXPECT_TRUE(List()->IsVisible());
  EXPECT_EQ(root->FocusedChild(), List());
  EXPECT_EQ(host.Shared().captureWindow, List());
  drop->OnLButtonDown(0, 50, 20);
  EXPECT_FALSE(List()->IsVisible());
  EXPECT_EQ(host.Shared().captureWindow, nullptr);
}

TEST_F(DropDownTest, NearTheBottomOfTheUiTheListOpensAbove) {
  auto* low = Make("low", {10, 250, 110, 270});
  low->PopupList(true);
  EXPECT_EQ(RectText(low->List()->WindowRect()), "(10,170,110,250)");
}

TEST_F(DropDownTest, ChoosingAnItemShowsItAndFiresOncePerChange) {
  drop->PopupList(true);
  List()->OnLButtonDown(0, 50, RowY(1));
  EXPECT_EQ(drop->Selection(), 1);
  EXPECT_EQ(Text(*drop), "green");
  EXPECT_EQ(Text(*drop->TextBox()), "green");
  EXPECT_FALSE(List()->IsVisible());
  EXPECT_EQ(Of("drop", "onselchange"), (std::vector<std::string>{"drop:onselchange(1)"}));
  EXPECT_EQ(Of("drop", "onchange"), (std::vector<std::string>{"drop:onchange(5)"}));

  drop->PopupList(true);
  List()->OnLButtonDown(0, 50, RowY(1));  // the same item: nothing more
  drop->SetSelectionItem(1);
  EXPECT_EQ(Of("drop", "onselchange").size(), 1u);

  // A cleared selection brings back the text the layout gave.
  drop->ReserveText().SetText(u"pick one");
  drop->SetSelectionItem(-1);
  EXPECT_EQ(Text(*drop->TextBox()), "pick one");
  EXPECT_EQ(Of("drop", "onselchange").back(), "drop:onselchange(-1)");

  drop->SetEnabled(false);
  EXPECT_EQ(drop->OnSelChange(2), E_ABORT);
}

TEST_F(DropDownTest, TypingIntoAnEditableDropDownChangesItsTextButNotItsSelection) {
  drop->SetReadOnly(false);
  EXPECT_EQ(drop->TextBox()->CursorType(), CVLDropDownList::kIbeamCursor);
  drop->SetSelectionItem(2);
  owner.events.clear();
  drop->OnLButtonDown(0, 50, 20);  // inside the text box: no pop-up
  EXPECT_FALSE(List()->IsVisible());
  for (char16_t unit : u"ab") {
    if (unit != 0) drop->OnChar(0, unit, 0);
  }
  EXPECT_EQ(Text(*drop), "abblue");  // the click put the caret first (no font measures)
  EXPECT_EQ(Of("drop", "onchange"), (std::vector<std::string>{"drop:onchange(0)", "drop:onchange(0)"}));
  EXPECT_EQ(drop->Selection(), 2);
  EXPECT_TRUE(owner.Only("onselchange").empty());
}

TEST_F(DropDownTest, FocusToTheListIsHeardFocusElsewhereClosesItSilently) {
  root->SetFocusChild(drop, true);
  drop->PopupList(true);
  EXPECT_EQ(Of("drop", "onlostfocus").size(), 1u);

  root->SetFocusChild(drop, true);
  drop->PopupList(true);
  owner.events.clear();
  auto* other = Window("other", root, {200, 10, 250, 30});
  root->SetFocusChild(drop, true);
  root->SetFocusChild(other, true);
  EXPECT_FALSE(List()->IsVisible());
  EXPECT_TRUE(Of("drop", "onlostfocus").empty());
}

TEST_F(DropDownTest, AFreedDropDownTakesItsOpenListAlongAndLetsGoOfTheMouse) {
  drop->PopupList(true);
  CVLListBox* list = List();
  {
    CVLUiHost::DispatchScope scope(&host);
    host.Destroy(drop);
    EXPECT_FALSE(host.IsLive(list));
    EXPECT_EQ(host.Shared().captureWindow, nullptr);
    EXPECT_NE(root->FocusedChild(), list);
    EXPECT_EQ(root->IndexOf(list), -1);
  }
  EXPECT_EQ(host.DyingCount(), 0u);
  EXPECT_EQ(root->ChildCount(), 0);
  root->OnMouseMove(0, 50, 50);  // nothing left to reach
}

TEST_F(DropDownTest, HandlersThatFreeTheDropDownOrItsListEndSafely) {
  // The choice's handler frees the drop-down while the list's click runs.
  drop->PopupList(true);
  owner.On("drop", kEventSelChange, [&](CVLWnd&) { host.Destroy(drop); });
  root->OnLButtonDown(0, 50, RowY(0));
  EXPECT_EQ(host.Shared().captureWindow, nullptr);
  EXPECT_EQ(root->ChildCount(), 0);

  // A script frees the list: the drop-down goes on without one.
  auto* second = Make("second", {10, 10, 110, 30});
  root->RemoveChild(CVLDropDownList::kListName);
  EXPECT_EQ(second->List(), nullptr);
  second->PopupList(true);
  second->SetSelectionItem(1);
  EXPECT_EQ(second->InsertItem(0, u"x", 0), E_FAIL);
  second->OnLButtonDown(0, 50, 20);

  // The frame goes with both its children in it.
  auto* third = Make("third", {10, 40, 110, 60});
  third->PopupList(true);
  host.Destroy(root);
  root = nullptr;
  EXPECT_EQ(host.Shared().captureWindow, nullptr);
  EXPECT_EQ(host.LiveCount(), 1u);  // the style
}
