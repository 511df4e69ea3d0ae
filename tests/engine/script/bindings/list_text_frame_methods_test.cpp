// The class methods of list boxes, drop-down lists, text boxes, text areas,
// frames, rich views and scroll frames: their tables in order, and what
// scripts reach through them (the hostile calls are the bad-call fixture's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/bindings/control_methods.h"
#include "engine/ui/widgets/drop_down/drop_down.h"
#include "engine/ui/widgets/list_box/list_box.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/widgets/scroll_frame/scroll_frame.h"
#include "engine/ui/widgets/text_area/text_area.h"
#include "tests/engine/script/bindings/common_methods_fixture.h"

namespace {

using namespace VL3D;
using namespace VL3D::UI;
using orv_test::CommonMethodsTest;
using List = std::vector<std::string>;

// A scroll bar style, 10 pixels wide, for text areas and rich views to copy.
void AddBarStyle(CVLPluginManager& manager, const char* name) {
  // The widgets later look up this style by name in the style frame.
  auto* style = new CVLScrollBar(&manager.UiHost());
  style->SetName(name);
  style->SetSize(10, 40, false, false);
  manager.StyleFrame()->AddChild(style);
}

// Collects names up to the null-name sentinel. A null table gives an empty list, so a tag with no
// methods compares equal to {}.
List Names(const luaL_Reg* table) {
  List names;
  for (const luaL_Reg* row = table; row != nullptr && row->name != nullptr; ++row) names.push_back(row->name);
  return names;
}

TEST(ListTextFrameMethodTables, HoldTheirNamesInOrderAsScriptsSpellThem) {
  // Frames and scroll frames share these ten rows, then add their own. Vector equality checks
  // order as well as names.
  const List frameRows = {"Close",          "Open",          "IsClosed",        "SetMovable",
                          "GetMovable",     "GetChildCount", "GetChildByIndex", "RemoveChild",
                          "RemoveAllChild", "AddControl"};
  List frame = frameRows;
  frame.insert(frame.end(), {"SetMinSize", "GetMinSize", "SetMinBorder", "GetMinBorder", "AutoAjustSize"});
  List scrollFrame = frameRows;
  scrollFrame.insert(scrollFrame.end(), {"UpdateView", "Scroll"});
  // The list box and drop-down share their first twelve rows; after those, list boxes scroll pages
  // and drop-downs have read-only and PopupList.
  const List listBox = {"InsertItem",       "AddItem",        "SetItem",          "ExChangeItem",
                        "DeleteItem",       "Clear",          "FindItem",         "GetSelectionItem",
                        "SetSelectionItem", "GetItemText",    "GetItemData",      "GetItemCount",
                        "ScrollPage",       "GetPageCount",   "GetAutoSelection", "SetAutoSelection",
                        "GetItemHeight",    "SetItemHeightn", "GetSelectedColor", "SetSelectedColor"};
  const List dropDown = {"InsertItem",       "AddItem",        "SetItem",          "ExChangeItem",
                         "DeleteItem",       "Clear",          "FindItem",         "GetSelectionItem",
                         "SetSelectionItem", "GetItemText",    "GetItemData",      "GetItemCount",
                         "GetReadOnly",      "SetReadOnly",    "GetAutoSelection", "SetAutoSelection",
                         "GetItemHeight",    "SetItemHeightn", "GetSelectedColor", "SetSelectedColor",
                         "PopupList"};
  EXPECT_EQ(Names(ControlClassMethods(kTagFrame)), frame);
  EXPECT_EQ(Names(ControlClassMethods(kTagScrollFrame)), scrollFrame);
  EXPECT_EQ(Names(ControlClassMethods(kTagListBox)), listBox);
  EXPECT_EQ(Names(ControlClassMethods(kTagDropDownList)), dropDown);
  EXPECT_EQ(Names(ControlClassMethods(kTagTextBox)),
            (List{"GetReadOnly", "SetReadOnly", "Copy", "Cut", "Paste", "SelectAll", "DelSelect",
                  "InsertTextToCursor"}));
  EXPECT_EQ(Names(ControlClassMethods(kTagTextArea)),
            (List{"SetReadOnly", "GetReadOnly", "Copy", "Cut", "Paste", "SelectAll", "DelSelect",
                  "GetPageCount", "SetCurPage", "GetCurPage", "Scroll", "InsertTextToCursor"}));
  EXPECT_EQ(
      Names(ControlClassMethods(kTagRichView)),
      (List{"AddText", "GetPageCount", "GetLineCount", "SetCurPage", "GetCurPage", "Scroll", "ScrollToLine",
            "IsEnableAutoHeight", "EnableAutoHeight", "SetAutoMinHeight", "GetAutoMinHeight"}));
}

TEST_F(CommonMethodsTest, ListBoxesFillSearchSelectAndColourTheirItems) {
  auto* list = static_cast<CVLListBox*>(MakeWidget("Lst", "listbox"));
  list->SetSize(100, 100, false, false);  // 3 rows of 25 inside the insets
  // AddItem truncates 5.9 to 5, and AddItem with no data still adds. InsertItem at 2^40 appends
  // 'last', but InsertItem with no data adds nothing. That leaves four items: zero, five, 6, last.
  Run("Sel = ''\nLst:SetEventHandler('onselchange', function() Sel = Sel .. 'x' end)\n"
      "Lst:AddItem('five', 5.9)\nLst:AddItem('6')\nLst:InsertItem(0, 'zero', -1)\n"
      "Lst:InsertItem(2^40, 'last', 7)\nLst:InsertItem(1, 'no data')");
  // A data word keeps its 32 bits: -1 is the word 0xFFFFFFFF.
  EXPECT_EQ(Eval("Lst:GetItemCount(), Lst:GetItemData(0), Lst:GetItemData(1), Lst:GetItemText(3)"),
            "4,4294967295,5,last");
  // A number searches the data words and a string searches the texts, ignoring case. So
  // FindItem('5') misses and FindItem('FIVE') finds item 1.
  EXPECT_EQ(
      Eval("Lst:FindItem(5), Lst:FindItem('5'), Lst:FindItem('6'), Lst:FindItem('FIVE'), Lst:FindItem('')"),
      "1,-1,2,1,-1");
  // Out-of-range indexes give an empty text and data 0.
  EXPECT_EQ(Eval("Lst:GetItemText(4), Lst:GetItemText(-1), Lst:GetItemData(99)"), ",,0");

  // Words from 2^31 up read back whole and are told apart by FindItem.
  Run("Lst:AddItem('high', 2^31)\nLst:AddItem('higher', 2^31 + 1)\nLst:SetItem(3, 'top', 2^32 - 2)");
  EXPECT_EQ(Eval("Lst:GetItemData(4), Lst:GetItemData(5), Lst:GetItemData(3)"),
            "2147483648,2147483649,4294967294");
  EXPECT_EQ(Eval("Lst:FindItem(2^31), Lst:FindItem(2^31 + 1), Lst:FindItem(-1), Lst:FindItem(2^32 - 1), "
                 "Lst:FindItem(-2)"),
            "4,5,0,0,3");
  // Restores the four items zero, five, 6, last with data 7.
  Run("Lst:DeleteItem(5)\nLst:DeleteItem(4)\nLst:SetItem(3, 'last', 7)");

  // Selecting the same item twice fires onselchange once, and index 9 is ignored, so Sel is one
  // "x".
  Run("Lst:SetSelectionItem(2)\nLst:SetSelectionItem(2)\nLst:SetSelectionItem(9)");
  EXPECT_EQ(Eval("Lst:GetSelectionItem(), Sel"), "2,x");
  // A height of 5 is refused and 25 stays; 6 is taken.
  Run("Lst:SetItemHeightn(5)");
  EXPECT_EQ(Eval("Lst:GetItemHeight()"), "25");
  Run("Lst:SetItemHeightn(6)");
  EXPECT_EQ(Eval("Lst:GetItemHeight()"), "6");

  // Without a bar the list is one page: only page 0 is taken.
  EXPECT_EQ(Eval("Lst:GetPageCount()"), "1");
  // Neither direction moves the first visible row off 0.
  Run("Lst:ScrollPage(1)\nLst:ScrollPage(-1)");
  EXPECT_EQ(list->FirstVisible(), 0);

  // The arguments fill the colour word's bytes from the top down. In a later call, nil keeps the
  // old byte and 0.5 gives 0x7F (0.5 * 255 = 127.5, truncated).
  Run("Lst:SetSelectedColor(1, 1, 0, 0)");
  EXPECT_EQ(list->SelectedColor(), 0xFFFF0000u);
  EXPECT_EQ(Eval("Lst:GetSelectedColor()"), "1,1,0,0");
  // This mix of nil, out-of-range and NaN values leaves the word unchanged.
  Run("Lst:SetSelectedColor(nil, 2, -1, 0/0)");
  EXPECT_EQ(list->SelectedColor(), 0xFFFF0000u);
  Run("Lst:SetSelectedColor(0.5, nil, 0.5, 0)");
  EXPECT_EQ(list->SelectedColor(), 0x7FFF7F00u);
  // A table argument raises an error and leaves the colour as it was.
  Run("Ok = pcall(Lst.SetSelectedColor, Lst, {}, 1, 1, 1)");
  EXPECT_EQ(Eval("Ok"), "false");
  EXPECT_EQ(list->SelectedColor(), 0x7FFF7F00u);

  // Deleting the selected item clears the selection; the swap puts 'five' first.
  Run("Lst:DeleteItem(2)\nLst:ExChangeItem(0, 1)");
  EXPECT_EQ(Eval("Lst:GetSelectionItem(), Lst:GetItemText(0)"), "-1,five");
  // Any true value turns auto selection on, and nil turns it off.
  Run("Lst:SetAutoSelection(1)");
  EXPECT_EQ(Eval("Lst:GetAutoSelection()"), "true");
  Run("Lst:SetAutoSelection(nil)\nLst:Clear()");
  EXPECT_EQ(Eval("Lst:GetAutoSelection(), Lst:GetItemCount()"), "false,0");
}

TEST_F(CommonMethodsTest, ItemTextsCrossWholeWhateverTheirLength) {
  MakeWidget("Lst", "listbox");
  // GBK "中" three thousand times and a long ASCII run: no fixed-size buffer
  // between the script and the item cuts or overruns them.
  Run("Long = string.rep('\\214\\208', 3000) .. string.rep('z', 40000)\nLst:AddItem(Long, 1)");
  // 3000 two-byte characters plus 40000 bytes: 6000 + 40000 = 46000.
  EXPECT_EQ(Eval("Lst:GetItemText(0) == Long, #Lst:GetItemText(0)"), "true,46000");
}

TEST_F(CommonMethodsTest, DropDownsWithoutAListAnswerTheirDefaults) {
  // No list style is set, so there is no list. Edits do nothing and getters give defaults, with -1
  // for data and selection.
  MakeWidget("Drop", "dropdownlist");
  Run("Drop:AddItem('a', 1)\nDrop:SetSelectedColor(1, 1, 1, 1)\nDrop:PopupList(true)");
  EXPECT_EQ(
      Eval("Drop:GetSelectionItem(), Drop:GetItemCount(), Drop:GetItemData(0), Drop:GetAutoSelection(), "
           "Drop:GetItemHeight(), Drop:FindItem('a'), Drop:GetItemText(0)"),
      "-1,0,-1,false,0,-1,");
  EXPECT_EQ(Eval("Drop:GetSelectedColor()"), "0,0,0,0");
  EXPECT_EQ(Eval("Drop:GetReadOnly()"), "true");
  Run("Drop:SetReadOnly(false)");
  EXPECT_EQ(Eval("Drop:GetReadOnly()"), "false");
}

TEST_F(CommonMethodsTest, DropDownsWorkOnTheirListAndFireTheirOwnSelection) {
  // The drop-down copies this list box by name to build its list when PrepareResources runs.
  auto* style = new CVLListBox(&manager.UiHost());
  style->SetName("PopStyle");
  manager.RootFrame()->AddChild(style);
  manager.PushControlObject(style);
  auto* drop = static_cast<CVLDropDownList*>(MakeWidget("Drop", "dropdownlist"));
  drop->SetListStyle("PopStyle");
  drop->PrepareResources(&resources);
  ASSERT_NE(drop->List(), nullptr);
  // Repeating the selection fires once, so Sel is "1", and GetText shows the selected item's text.
  Run("Sel = ''\nDrop:SetEventHandler('onselchange', function() Sel = Sel .. this:GetSelectionItem() end)\n"
      "Drop:AddItem('red', 1)\nDrop:AddItem('blue', 2)\nDrop:SetSelectionItem(1)\nDrop:SetSelectionItem(1)");
  EXPECT_EQ(Eval("Sel, Drop:GetText(), Drop:GetItemData(1), Drop:GetItemData(5)"), "1,blue,2,0");
  // A data word above 2^31 is kept whole and found; 2147483647 matches nothing.
  Run("Drop:AddItem('far', 3000000000)");
  EXPECT_EQ(Eval("Drop:GetItemData(2), Drop:FindItem(3000000000), Drop:FindItem(2147483647)"),
            "3000000000,2,-1");
  Run("Drop:SetItemHeightn(30)\nDrop:PopupList(true)");
  EXPECT_EQ(Eval("Drop:GetItemHeight()"), "30");
  EXPECT_TRUE(drop->ListOpen());
  // Clear resets the selection to -1 in both the script view and the widget.
  Run("Drop:PopupList(false)\nDrop:Clear()");
  EXPECT_FALSE(drop->ListOpen());
  EXPECT_EQ(Eval("Drop:GetItemCount(), Drop:GetSelectionItem()"), "0,-1");
  EXPECT_EQ(drop->Selection(), -1);
}

TEST_F(CommonMethodsTest, TextBoxesAndTextAreasEditSelectAndScroll) {
  MakeWidget("Box", "textbox");
  // SelectAll then DelSelect empties the box, so only the inserted text remains.
  Run("Box:SetText('hello')\nBox:SelectAll()\nBox:DelSelect()\nBox:InsertTextToCursor('ab')");
  EXPECT_EQ(Eval("Box:GetText(), Box:GetReadOnly()"), "ab,false");

  auto* area = static_cast<CVLTextArea*>(MakeWidget("Area", "textarea"));
  area->SetSize(200, 44, false, false);  // two rows of 20 in 44 - 4
  area->SetRowHeight(20);
  area->UpdateLayout();
  Run("Scrolled = ''\nArea:SetEventHandler('onscroll', function() Scrolled = Scrolled .. 's' end)\n"
      "Area:InsertTextToCursor('1\\n2\\n3\\n4\\n5')");
  // Pages are the scroll bar's: without one there are none, and scripts do
  // not move the rows.
  EXPECT_EQ(Eval("Area:GetText(), Area:GetPageCount(), Area:GetCurPage()"), "1\n2\n3\n4\n5,0,0");
  // The widget shows the last two of five rows (first row 5 - 2 = 3), but without a bar the script
  // reads page 0, cannot move it and fires no onscroll.
  Run("Area:SetCurPage(0)\nArea:Scroll(-2)\nArea:Scroll(true)");
  EXPECT_EQ(area->CurPage(), 3);
  EXPECT_EQ(Eval("Scrolled"), "");

  AddBarStyle(manager, "AreaBar");
  area->SetScrollBarStyle("AreaBar");
  area->PrepareResources(&resources);
  area->UpdateLayout();
  ASSERT_TRUE(area->BarShown());
  // With the bar there are four positions, 0 to 3, and the view sits at the last.
  EXPECT_EQ(Eval("Area:GetPageCount(), Area:GetCurPage()"), "4,3");
  Run("Area:SetCurPage(0)\nArea:Scroll(true, true)");
  EXPECT_EQ(Eval("Area:GetCurPage()"), "3");
  // The view ends on the last page, and five onscroll events are counted from these calls and the
  // two before.
  Run("Area:Scroll(-1)\nArea:Scroll(true)\nArea:Scroll(-9)\nArea:SetCurPage(2^40)");
  EXPECT_EQ(Eval("Area:GetCurPage(), Scrolled"), "3,sssss");
  // Read-only keeps the user's hands off, not the script's.
  Run("Area:SetReadOnly(true)\nArea:SelectAll()\nArea:DelSelect()\nArea:InsertTextToCursor('x')");
  EXPECT_EQ(Eval("Area:GetText(), Area:GetReadOnly()"), "x,true");

  // A text with a zero byte ends there, whichever way it goes in.
  for (const char* control : {"Box", "Area"}) {
    const std::string name = control;
    Run(name + ":SetText('set\\0hidden')");
    EXPECT_EQ(Eval(name + ":GetText()"), "set") << control;
    Run(name + ":SelectAll() " + name + ":DelSelect() " + name + ":InsertTextToCursor('put\\0hidden')");
    EXPECT_EQ(Eval(name + ":GetText()"), "put") << control;
  }
}

TEST_F(CommonMethodsTest, FramesOpenSizeAndReachTheirChildren) {
  auto* panel = static_cast<CVLFrame*>(MakeWindow("Panel", kTagFrame));
  panel->SetPosition(10, 10, false, false);
  panel->SetSize(50, 50, false, false);
  // 50.7 is truncated to 50.
  Run("Panel:SetMinSize(200, 50.7)\nPanel:SetMinBorder(3)");
  EXPECT_EQ(Eval("Panel:GetMinSize()"), "200,50");
  EXPECT_EQ(Eval("Panel:GetMinBorder()"), "3");
  // With a minimum of 200 by 50 the frame grows from 50 by 50 to that size.
  Run("Panel:AutoAjustSize()");
  EXPECT_EQ(Eval("Panel:GetWidth(), Panel:GetHeight()"), "200,50");
  Run("Panel:SetMinSize(0, 0)\nPanel:AutoAjustSize()");
  EXPECT_EQ(Eval("Panel:GetWidth(), Panel:GetHeight()"), "5,5");
  // These argument forms leave the size unchanged.
  Run("Panel:AutoAjustSize('yes')\nPanel:AutoAjustSize(true, 1)");
  EXPECT_EQ(Eval("Panel:GetWidth()"), "5");

  // AddControl creates a child and publishes it as the global Kid.
  Run("Panel:AddControl('button', 'Kid', '', 0, 0, 20, 20)");
  EXPECT_EQ(Eval("Panel:GetChildCount(), Panel:GetChildByIndex(0) == Kid, Panel:GetChildByIndex(1)"),
            "1,true");
  // RemoveChild takes a name: an unknown one gives false.
  EXPECT_EQ(Eval("Panel:RemoveChild('Nobody'), Panel:RemoveChild('Kid'), Panel:GetChildCount()"),
            "false,true,0");

  Run("Panel:SetMovable(true)\nPanel:Open(false)");
  EXPECT_EQ(Eval("Panel:GetMovable(), Panel:IsClosed()"), "true,false");
  Run("Panel:Close()");
  EXPECT_EQ(Eval("Panel:IsClosed()"), "true");
}

TEST_F(CommonMethodsTest, RichViewsAndScrollFramesScrollFromScripts) {
  auto* view = static_cast<CVLRichView*>(MakeWidget("View", "richview"));
  view->SetSize(200, 40, false, false);
  view->SetFont(kStateNormal, "face", 12, false, 400, 0xFF000000u, false);
  Run("View:AddText('one<br>two<br>three<br>four')");
  EXPECT_GE(view->LineCount(), 4);
  ASSERT_GT(view->ScrollRange(), 0);
  // Without a scroll bar the view has no pages and scripts do not move it.
  EXPECT_EQ(Eval("View:GetPageCount(), View:GetCurPage()"), "0,0");
  Run("View:SetCurPage(0)\nView:Scroll(-5)\nView:Scroll(true)");
  EXPECT_EQ(view->ScrollPosition(), view->ScrollRange());

  AddBarStyle(manager, "ViewBar");
  view->SetScrollBarStyle("ViewBar");
  view->PrepareResources(&resources);
  ASSERT_TRUE(view->BarShown());
  // Its pages are the bar's: the last one is the end.
  EXPECT_EQ(Eval("View:GetCurPage() == View:GetPageCount() - 1"), "true");
  // Each scroll position is a page, so the count is range + 1.
  EXPECT_EQ(Eval("View:GetPageCount()"), std::to_string(view->ScrollRange() + 1));
  Run("View:ScrollToLine(0)");
  EXPECT_EQ(Eval("View:GetCurPage()"), "0");
  Run("View:SetCurPage(View:GetPageCount() - 1)");
  EXPECT_EQ(view->ScrollPosition(), view->ScrollRange());
  Run("View:Scroll(true)\nView:Scroll(-5)");
  EXPECT_EQ(Eval("View:GetCurPage()"), "0");
  Run("View:EnableAutoHeight(true)\nView:SetAutoMinHeight(2^40)");
  // The minimum height is capped at 1048576.
  EXPECT_EQ(Eval("View:IsEnableAutoHeight(), View:GetAutoMinHeight()"), "true,1048576");

  auto* frame = static_cast<CVLScrollFrame*>(MakeWidget("Scroller", "scrollframe"));
  frame->SetClosed(false);
  frame->SetSize(100, 100, false, false);
  // The last two true values make the child enabled and visible; AddControl returns the same
  // object published as Tall.
  Run("Made = Scroller:AddControl('button', 'Tall', '', 0, 0, 50, 300, true, "
      "true)\nScroller:UpdateView()\nScroller:Scroll(-1)");
  EXPECT_EQ(Eval("Made == Tall, Tall:GetHeight()"), "true,300");
  EXPECT_EQ(frame->Range(), 216);
  EXPECT_EQ(frame->Position(), 215);
  // No Panel was made in this test, so the global reads nil.
  EXPECT_EQ(Eval("Scroller:GetChildCount(), Panel"), "1,nil");
}

}  // namespace
