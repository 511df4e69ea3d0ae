// The class methods of bool boxes, progress bars, sliders and scroll bars:
// one table per class tag, the class check, and what each reaches in its widget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/bindings/control_methods.h"
#include "engine/script/host/control_metatables.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/widgets/simple/bool_box.h"
#include "engine/ui/widgets/simple/progress_bar.h"
#include "engine/ui/widgets/simple/slider.h"
#include "tests/engine/script/bindings/common_methods_fixture.h"

namespace {

using namespace VL3D;
using namespace VL3D::UI;
using orv_test::CommonMethodsTest;

// Each row's tag must map to a registry name other than the first metatable entry's, and the inner
// loop compares only earlier rows, so a repeated tag is reported once, at its later row.
TEST(ClassMethodTables, OneRowPerTagEachATagWithAMetatable) {
  for (int i = 0; i < kControlClassTableCount; ++i) {
    const uint32_t tag = kControlClassTables[i].tag;
    EXPECT_NE(ControlMetatableName(tag), kControlMetatables[0].registryName) << std::hex << tag;
    for (int j = 0; j < i; ++j) EXPECT_NE(kControlClassTables[j].tag, tag);
  }
}

// Four factory widgets and one plain window with MakeWindow's default button tag, which has no
// class methods.
TEST_F(CommonMethodsTest, ClassMethodsAnswerOnlyLiveWindowsOfTheirClass) {
  MakeWidget("Box", "boolbox");
  MakeWidget("Bar", "progressbar");
  MakeWidget("Knob", "slider");
  MakeWidget("Pages", "scrollbar");
  MakeWindow("Btn");
  // Each class reaches its methods through its metatable, after the common
  // ones.
  EXPECT_EQ(Eval("Box:GetCheck(), Box:GetName()"), "false,Box");
  // A progress bar and a slider both start with a maximum of 100, and a scroll bar starts with one
  // page.
  EXPECT_EQ(Eval("Bar:GetMax(), Knob:GetMax(), Pages:GetPageCount()"), "100,100,1");
  // Class methods are reached through the metatable, not stored on the object, so a button's
  // object has no GetCheck field.
  EXPECT_EQ(Eval("Btn.GetCheck"), "nil");
  // Another class's object, dot syntax, forged and freed objects.
  const char* calls[] = {
      "Box.GetCheck(Bar)",     "Box.GetCheck(Btn)",  "Bar.GetMax(Knob)",        "Knob.GetMax(Bar)",
      "Pages.GetCurPage(Box)", "Box.SetCheck(true)", "Box.GetGroup({[0] = 1})", "Bar.GetCurPos(UIParent)",
  };
  // Each call gets a self that is the wrong class, a boolean, a forged table holding a number, or
  // UIParent; each must return nothing, and TearDown fails the test if any raised a script error.
  for (const char* call : calls) EXPECT_EQ(Eval(call), "none") << call;
  // Saved keeps the pointer from slot 0 and Held keeps the object after Free; Forged pairs that
  // freed pointer with the slider's metatable, so both must be refused as not live.
  Run("Saved = Knob[0]\nHeld = Knob\nKnob:Free()\nForged = setmetatable({[0] = Saved}, getmetatable(Held))");
  EXPECT_EQ(Eval("Held:GetCurPos()"), "none");
  EXPECT_EQ(Eval("Forged:SetCurPos(5)"), "none");
  EXPECT_EQ(Eval("Forged:GetMin()"), "none");
}

TEST_F(CommonMethodsTest, BoolBoxesCheckSilentlyAndTurnOffTheirGroup) {
  auto* a = static_cast<CVLBoolBox*>(MakeWidget("A", "boolbox"));
  auto* b = static_cast<CVLBoolBox*>(MakeWidget("B", "boolbox"));
  auto* c = static_cast<CVLBoolBox*>(MakeWidget("C", "boolbox"));
  Run("Checks = ''\n"
      "for _, name in ipairs({'A', 'B', 'C'}) do\n"
      "  _G[name]:SetEventHandler('oncheck', function() Checks = Checks .. name end)\n"
      "end");
  // A group number passes as a number or a numeric string and is cut to an integer: 2.9 and '2'
  // both give 2, so A and B share group 2 while C is alone in 3.
  Run("A:SetGroup(2.9)\nB:SetGroup('2')\nC:SetGroup(3)");
  EXPECT_EQ(Eval("A:GetGroup(), B:GetGroup(), C:GetGroup()"), "2,2,3");
  EXPECT_EQ(Eval("B:SetCheck(true)"), "none");
  // A's check turns off B, the other checked box in its group.
  EXPECT_EQ(Eval("A:SetCheck(true)"), "none");
  // B, A's partner, was turned off and told so; A itself stays quiet.
  EXPECT_TRUE(a->Checked());
  EXPECT_FALSE(b->Checked());
  // Checks holds only "B": neither SetCheck call raised oncheck on its own box, and only B's
  // turn-off did.
  EXPECT_EQ(GlobalString("Checks"), "B");
  // C is in another group.
  Run("C:SetCheck(true)");
  // C's check leaves A checked because C is in group 3.
  EXPECT_EQ(Eval("A:GetCheck(), C:GetCheck()"), "true,true");
  // Only booleans and integers pass.
  Run("A:SetCheck(0)\nA:SetCheck(nil)\nA:SetGroup('x')\nA:SetGroup(0/0)");
  // 0, nil, 'x' and NaN are all refused, so A stays checked and in group 2.
  EXPECT_EQ(Eval("A:GetCheck(), A:GetGroup()"), "true,2");
  Run("A:SetAutoCheck(false)\nA:SetAutoCheck(1)");
  // 1 is not a boolean, so the earlier false stands.
  EXPECT_EQ(Eval("A:GetAutoCheck()"), "false");
  Run("A:SetAutoCheck(true)");
  EXPECT_EQ(Eval("A:GetAutoCheck()"), "true");
  // After the whole sequence only B's notification has ever fired.
  EXPECT_EQ(GlobalString("Checks"), "B");
  EXPECT_TRUE(c->Checked());
}

// The same calls on a slider and a progress bar: the slider refuses what
// is out of range, the progress bar clamps it.
TEST_F(CommonMethodsTest, SlidersRefuseAndProgressBarsClampPositions) {
  MakeWidget("Knob", "slider");
  MakeWidget("Bar", "progressbar");
  Run("Events = ''\n"
      "Knob:SetEventHandler('onchange', function() Events = Events .. 'k' .. Knob:GetCurPos() .. ' ' end)\n"
      "Bar:SetEventHandler('onselchange', function() Events = Events .. 'p' .. Bar:GetCurPos() .. ' ' end)");
  // Each expectation string is position, min, max, and events lists the handler output in call
  // order, knob first.
  struct Case {
    const char* call;
    const char* slider;  // position, min, max after the call
    const char* progress;
    const char* events;
  };
  const Case cases[] = {
      {"SetCurPos(40)", "40,0,100", "40,0,100", "k40 p40 "},
      {"SetCurPos(40)", "40,0,100", "40,0,100", ""},
      {"SetCurPos(150)", "40,0,100", "100,0,100", "p100 "},
      {"SetCurPos(-2^40)", "40,0,100", "0,0,100", "p0 "},
      {"SetCurPos('60.9')", "60,0,100", "60,0,100", "k60 p60 "},
      {"SetCurPos(0/0)", "60,0,100", "60,0,100", ""},
      {"SetMinMax(10, 10)", "60,0,100", "60,0,100", ""},
      {"SetMinMax(50, 10)", "60,0,100", "60,0,100", ""},
      {"SetMinMax(0)", "60,0,100", "60,0,100", ""},
      {"SetMinMax(0, 200)", "120,0,200", "120,0,200", "k120 "},
      {"SetMinMax(0, 'x')", "120,0,200", "120,0,200", ""},
      {"SetCurPos(200)", "200,0,200", "200,0,200", "k200 p200 "},
  };
  // Events is cleared before every row, so a row repeating an unchanged value, such as the second
  // SetCurPos(40), expects "".
  for (const Case& c : cases) {
    Run("Events = ''");
    EXPECT_EQ(Eval(std::string("Knob:") + c.call), "none") << c.call;
    EXPECT_EQ(Eval(std::string("Bar:") + c.call), "none") << c.call;
    EXPECT_EQ(Eval("Knob:GetCurPos(), Knob:GetMin(), Knob:GetMax()"), c.slider) << c.call;
    EXPECT_EQ(Eval("Bar:GetCurPos(), Bar:GetMin(), Bar:GetMax()"), c.progress) << c.call;
    EXPECT_EQ(GlobalString("Events"), c.events) << c.call;
  }
}

// Worked rows: with 10 pages, 99 becomes 9 and -1 becomes 0; cutting the count from 10 to 4 pulls
// page 7 to 3 and fires onscroll; 2^40 pages is capped at 2147483647, whose last page is
// 2147483646.
TEST_F(CommonMethodsTest, ScrollBarsKeepTheirPageWithinTheCount) {
  MakeWidget("Pages", "scrollbar");
  Run("Scrolls = ''\n"
      "Pages:SetEventHandler('onscroll', function() Scrolls = Scrolls .. Pages:GetCurPage() .. ' ' end)");
  struct Case {
    const char* call;
    const char* after;  // page count, page
    const char* scrolls;
  };
  // A count of 0, -5 or NaN and a boolean page are refused, and a page that does not change fires
  // no onscroll.
  const Case cases[] = {
      {"SetCurPage(3)", "1,0", ""},
      {"SetPageCount(10)", "10,0", ""},
      {"SetCurPage(3)", "10,3", "3 "},
      {"SetCurPage(3)", "10,3", ""},
      {"SetCurPage(99)", "10,9", "9 "},
      {"SetCurPage(-1)", "10,0", "0 "},
      {"SetCurPage('7')", "10,7", "7 "},
      {"SetPageCount(0)", "10,7", ""},
      {"SetPageCount(-5)", "10,7", ""},
      {"SetPageCount(0/0)", "10,7", ""},
      {"SetPageCount(4)", "4,3", "3 "},
      {"SetCurPage(true)", "4,3", ""},
      {"SetPageCount(2^40)", "2147483647,3", ""},
      {"SetCurPage(2^40)", "2147483647,2147483646", "2147483646 "},
  };
  for (const Case& c : cases) {
    Run("Scrolls = ''");
    EXPECT_EQ(Eval(std::string("Pages:") + c.call), "none") << c.call;
    EXPECT_EQ(Eval("Pages:GetPageCount(), Pages:GetCurPage()"), c.after) << c.call;
    EXPECT_EQ(GlobalString("Scrolls"), c.scrolls) << c.call;
  }
}

}  // namespace
