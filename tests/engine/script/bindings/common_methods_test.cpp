// The common control methods: the self check, argument kinds,
// colours, image layers and their paths, handlers and the child order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/script_paths.h"
#include "engine/script/host/registry_names.h"
#include "engine/ui/looks/state_look.h"
#include "tests/engine/script/bindings/common_methods_fixture.h"

namespace {

using namespace VL3D;
using namespace VL3D::UI;
using orv_test::CommonMethodsTest;

// Dot syntax passes the first argument as self, so 'after' and 'Btn' are refused and the text
// stays "before".
TEST_F(CommonMethodsTest, OnlyAMethodCallOnALiveWindowReachesIt) {
  CVLWnd* button = MakeWindow("Btn");
  button->SetTextA("before", false);
  // Dot syntax puts the text where the object belongs.
  EXPECT_EQ(Eval("Btn.SetText('after')"), "none");
  EXPECT_EQ(Eval("Btn.GetName('Btn')"), "none");
  EXPECT_EQ(Eval("Btn:GetText()"), "before");
  // Tables that are not a live window's object.
  EXPECT_EQ(Eval("Btn.GetName({[0] = 12345})"), "none");
  EXPECT_EQ(Eval("Btn.GetName({})"), "none");
  EXPECT_EQ(Eval("Btn.GetName()"), "none");

  // Held keeps the object after Free, and Saved keeps its slot 0 pointer for forging below.
  Run("Held = Btn\nSaved = Btn[0]\nBtn:Free()");
  EXPECT_EQ(Eval("Held:GetName()"), "none");
  EXPECT_EQ(Eval("Held:SetText('x')"), "none");
  // A forged object carrying the freed window's pointer.
  Run("Forged = setmetatable({[0] = Saved}, getmetatable(Held))");
  EXPECT_EQ(Eval("Forged:GetName()"), "none");
  EXPECT_EQ(Eval("Forged:SetVisible(false)"), "none");
  EXPECT_EQ(Eval("Forged:TopMost()"), "none");
}

// Each row sets, then reads; the reads show the rules: numbers and numeric strings are cut toward
// zero (3.9 gives 3, -3.9 gives -3), and NaN or 'abc' leave the value as it was.
TEST_F(CommonMethodsTest, ArgumentsPassOnlyAsTheirKind) {
  CVLWnd* button = MakeWindow("Btn");
  button->SetSize(40, 20, false, false);
  struct Case {
    const char* call;
    const char* read;
    const char* expected;
  } cases[] = {
      {"Btn:SetVisible(1)", "Btn:GetVisible()", "true"},
      {"Btn:SetVisible(nil)", "Btn:GetVisible()", "true"},
      {"Btn:SetEnable(nil)", "Btn:GetEnable()", "true"},
      {"Btn:SetEnable('false')", "Btn:GetEnable()", "true"},
      {"Btn:SetEnable(false)", "Btn:GetEnable()", "false"},
      {"Btn:SetX('12')", "Btn:GetX()", "12"},
      {"Btn:SetX(3.9)", "Btn:GetX()", "3"},
      {"Btn:SetX(-3.9)", "Btn:GetX()", "-3"},
      {"Btn:SetX(0/0)", "Btn:GetX()", "-3"},
      {"Btn:SetX('abc')", "Btn:GetX()", "-3"},
      {"Btn:SetOffset(nil, 7)", "Btn:GetX(), Btn:GetY()", "0,7"},
      {"Btn:SetOffset(5)", "Btn:GetX(), Btn:GetY()", "5,0"},
      {"Btn:SetOffset('a', {})", "Btn:GetX(), Btn:GetY()", "5,0"},
      {"Btn:SetText(42)", "Btn:GetText()", "42"},
      {"Btn:SetText(true)", "Btn:GetText()", "42"},
      {"Btn:SetTag(7.5)", "Btn:GetTag()", "7.5"},
      {"Btn:SetSize(0, 50)", "Btn:GetWidth(), Btn:GetHeight()", "40,20"},
      {"Btn:SetSize(100)", "Btn:GetWidth(), Btn:GetHeight()", "40,20"},
      {"Btn:SetSize('60', 30.7)", "Btn:GetWidth(), Btn:GetHeight()", "60,30"},
      {"Btn:SetWidth(0)", "Btn:GetWidth()", "60"},
      {"Btn:SetHeight(2^40)", "Btn:GetHeight()", "1048576"},
      {"Btn:SetFade('0.5')", "Btn:GetFade()", "0.5,0"},
      {"Btn:SetFade(nil, 2)", "Btn:GetFade()", "0.5,2"},
      {"Btn:SetFade(1/0, 0/0)", "Btn:GetFade()", "0.5,2"},
      {"Btn:SetTextHMargin(4)", "Btn:SetTextVMargin('3')", "none"},
      {"Btn:SetCursorType('HAND')", "Btn:GetName()", "Btn"},
  };
  // Rows build on each other: SetOffset(nil, 7) gives 0,7, SetOffset(5) gives 5,0, and
  // SetOffset('a', {}) then leaves 5,0.
  for (const Case& c : cases) {
    Run(c.call);
    EXPECT_EQ(Eval(c.read), c.expected) << c.call;
  }
  // The margin row's read is itself a setter, so both margins are checked here, after the loop.
  EXPECT_EQ(button->TextMarginX(), 4);
  EXPECT_EQ(button->TextMarginY(), 3);
  EXPECT_EQ(button->CursorType(), 1);
  // Keyboard input and hover wheel accept only booleans: 1 and 'yes' return false and change
  // nothing.
  EXPECT_EQ(Eval("Btn:EnableKeybordInput(1)"), "false");
  EXPECT_EQ(Eval("Btn:EnableKeybordInput(true)"), "true");
  EXPECT_EQ(Eval("Btn:IsEnableKeybordInput()"), "true");
  EXPECT_EQ(Eval("Btn:SetHoverWheel('yes')"), "false");
  EXPECT_FALSE(button->TakesHoverWheel());
  EXPECT_EQ(Eval("Btn:SetHoverWheel(true)"), "true");
  EXPECT_TRUE(button->TakesHoverWheel());
  // A window with the default button tag reports "button".
  EXPECT_EQ(Eval("Btn:GetControlType()"), "button");
}

// The root's client rect starts at 100,50, so the absolute edges differ from the offsets 10,5
// while the plain edge getters match the absolute ones.
TEST_F(CommonMethodsTest, GeometryReadsAbsoluteEdgesAndOffsetsApart) {
  Rect client{100, 50, 900, 650};
  manager.RootFrame()->SetClientRect(client);
  MakeWindow("Btn");
  MakeWindow("Other");
  Run("Btn:SetSize(40, 20)\nBtn:SetOffset(10, 5)");
  EXPECT_EQ(Eval("Btn:GetX(), Btn:GetY()"), "10,5");
  std::string absolute = Eval("Btn:GetAbsX(), Btn:GetAbsY(), Btn:GetAbsRight(), Btn:GetAbsBottom()");
  EXPECT_EQ(Eval("Btn:GetLeft(), Btn:GetTop(), Btn:GetRight(), Btn:GetBottom()"), absolute);
  EXPECT_EQ(Eval("Btn:GetAbsLeft(), Btn:GetAbsTop()"), Eval("Btn:GetAbsX(), Btn:GetAbsY()"));
  // Right minus left gives back the width 40 set above.
  EXPECT_EQ(Eval("Btn:GetAbsRight() - Btn:GetAbsX(), Btn:GetWidth()"), "40,40");
  EXPECT_EQ(Eval("Btn:GetParent() == UIParent"), "true");

  // With no anchor set GetRelative returns nothing; after SetRelative it returns the target and
  // then the anchor word in capitals.
  EXPECT_EQ(Eval("Btn:GetRelative()"), "none");
  EXPECT_EQ(Eval("Btn:SetRelative('right_top', Other)"), "true");
  EXPECT_EQ(Eval("select(2, Btn:GetRelative()), Btn:GetRelative() == Other"), "RIGHT_TOP,true");
  EXPECT_EQ(Eval("Other:SetRelative('left', Btn)"), "false");  // a loop
  // A table that is not a window's object returns nothing, while a missing target clears the
  // anchor and returns true.
  EXPECT_EQ(Eval("Btn:SetRelative('left', {})"), "none");
  EXPECT_EQ(Eval("Btn:SetRelative('left')"), "true");
  EXPECT_EQ(Eval("Btn:GetRelative()"), "none");
}

TEST_F(CommonMethodsTest, ColoursFollowTheScriptConventions) {
  CVLWnd* button = MakeWindow("Btn");
  // Alpha 0.5 on colour 0x102030 stores 0x7F102030, alpha in the top byte.
  Run("Btn:SetBG('normal', 'Data\\\\bg.png', 0, 0, 8, 8, 'stretch', 'left', 'top', 0x102030, 0.5)");
  CVLImageLayer* layer = button->Look(kStateNormal)->background.get();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->color, 0x7F102030u);
  // Rows run in order on the same layer, so each colour starts from the one before; SetBGAlpha
  // changes only the top byte, and one-value SetBGColor only the low three.
  struct Case {
    const char* call;
    uint32_t color;
  } layerCases[] = {
      {"Btn:SetBGColor('normal', 0xFF0000)", 0x7FFF0000u},   // keeps the alpha
      {"Btn:SetBGColor('normal', 1, 0)", 0x7FFF0000u},       // four values: nothing
      {"Btn:SetBGColor('normal', 0.5, 1, 2)", 0x7F7FFFFFu},  // scaled, truncated, clamped
      {"Btn:SetBGColor('normal', 0/0, -1, 1/0)", 0x7F0000FFu},
      {"Btn:SetBGAlpha('normal', 0.2)", 0x330000FFu},
      {"Btn:SetBGAlpha('normal', 0.999)", 0xFF0000FFu},
      {"Btn:SetBGAlpha('normal', 0)", 0x000000FFu},
      {"Btn:SetBGAlpha('normal', -1)", 0xFF0000FFu},
      {"Btn:SetBGColor('normal', '0x10')", 0xFF000010u},
  };
  for (const auto& c : layerCases) {
    Run(c.call);
    EXPECT_EQ(layer->color, c.color) << c.call;
  }
  struct AlphaCase {
    const char* alpha;
    uint32_t color;
  } alphaCases[] = {{"2", 0xFF102030u}, {"-1", 0x00102030u}, {"0/0", 0x00102030u}, {"0.000001", 0x00102030u}};
  for (const auto& c : alphaCases) {
    Run(std::string("Btn:SetBG('hover', 'Data\\\\bg.png', 0, 0, 8, 8, nil, nil, nil, 0x102030, ") + c.alpha +
        ")");
    EXPECT_EQ(button->Look(kStateHover)->background->color, c.color) << c.alpha;
  }

  EXPECT_EQ(Eval("Btn:SetFontColor('normal', 0xFF0000)"), "none");  // no font yet: nothing
  // A size of -14 is reported as 14, GetFont's colour is 65280 (0x00FF00) without alpha, and
  // pressed, which has no look, answers with the normal font.
  Run("Btn:SetFont('normal', 'Sans', -14, 0x00FF00, 0.5, true, true, false)");
  CVLFontDesc* font = button->Look(kStateNormal)->font.get();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->textColor, 0x7F00FF00u);
  EXPECT_EQ(Eval("Btn:GetFont().face, Btn:GetFont().size, Btn:GetFont('pressed').bold, Btn:GetFont().color"),
            "Sans,14,true,65280");
  // A single colour value gives full alpha, and three channels 0, 0.5, 1 give 0xFF007FFF.
  Run("Btn:SetFontColor('normal', 0xFF0000)");
  EXPECT_EQ(font->textColor, 0xFFFF0000u);
  Run("Btn:SetFontColor('normal', 0, 0.5, 1)");
  EXPECT_EQ(font->textColor, 0xFF007FFFu);
  // The effect word matches in any case, and its colour gets full alpha.
  Run("Btn:SetFontEffect('normal', 'Shadow', 0x112233, 2, 3)");
  EXPECT_EQ(font->effect, kEffectShadow);
  EXPECT_EQ(font->effectColor, 0xFF112233u);
  Run("Btn:SetFontEffect('normal', 'border', 0x112233)");  // too few values
  EXPECT_EQ(font->effect, kEffectShadow);
  Run("Btn:SetFontEffect('normal', 'NONE')");
  EXPECT_EQ(font->effect, kEffectNone);
  // A size of -2^31 cannot be made positive in 32 bits and comes back as INT32_MAX.
  Run("Btn:SetFont('normal', 'Sans', -2^31)");
  EXPECT_EQ(button->Look(kStateNormal)->font->size, INT32_MAX);
  Run("Btn:SetFont('normal', nil)");
  EXPECT_EQ(button->Look(kStateNormal)->font, nullptr);
  EXPECT_EQ(Eval("Btn:GetFont()"), "none");
  // A state with a look of its own but no font has none to report.
  Run("Btn:SetFont('normal', 'Sans', 12)");
  // Hover has a look of its own from the SetBG calls above, so it does not fall back to the normal
  // font.
  EXPECT_EQ(Eval("Btn:GetFont('hover')"), "none");
}

// Each SetFG must ask for exactly one texture load; a relative path gets the program folder, while
// URLs, drive paths and the wr| and vr| forms go as they are.
TEST_F(CommonMethodsTest, ImageLayersAreSetRemovedAndLoadedByTheirPathRules) {
  CVLWnd* button = MakeWindow("Btn");
  struct Case {
    const char* arguments;
    const char* load;
  } cases[] = {
      {"'Data\\\\a.png', 0, 0, 8, 8", "program:Data\\a.png"},
      {"'http://host/a.png', 0, 0, 8, 8", "as-is:http://host/a.png"},
      {"'C:\\\\a.png', 0, 0, 8, 8", "as-is:C:\\a.png"},
      {"'wr|pack\\\\a.png', 0, 0, 8, 8", "as-is:wr|pack\\a.png"},
      {"'vr|pack\\\\a.png', 0, 0, 8, 8", "as-is:vr|pack\\a.png"},
      {"'Data\\\\b.png', 0, 0, 8, 8, nil, nil, nil, nil, nil, false", "as-is:Data\\b.png"},
      {"'Data\\\\c.png', 0, 0, 8, 8, 1, 2, 3, 4, 5, 'yes'", "program:Data\\c.png"},
  };
  for (const Case& c : cases) {
    resources.loads.clear();
    Run(std::string("Btn:SetFG('pressed', ") + c.arguments + ")");
    ASSERT_EQ(resources.loads.size(), 1u) << c.arguments;
    EXPECT_EQ(resources.loads[0], c.load);
  }
  // The state word matches in any case, and source rect 1,2 to 31,22 reports a size of 30,20.
  Run("Btn:SetBG('HOVER', 'Data\\\\bg.png', 1, 2, 31, 22, 'tile', 'right', 'bottom')");
  CVLImageLayer* layer = button->Look(kStateHover)->background.get();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->mode, kModeTile);
  EXPECT_EQ(layer->align, kAlignRight | kAlignBottom);
  EXPECT_EQ(Eval("Btn:GetBGSize('hover')"), "30,20,0,0");
  EXPECT_EQ(Eval("Btn:GetBGState('hover')"), "false,false");
  // The hover layer reports its step state as true, while normal, which has no layer, reports
  // false.
  EXPECT_EQ(Eval("Btn:GetBGStepState('hover'), Btn:GetBGStepState('normal')"), "true,false");
  // A step of 1500 is stored as 1.5, and SetBGSrcRect with only three values is ignored.
  Run("Btn:SetBGStepState('hover', false)\nBtn:SetBGStep('hover', 1500)\n"
      "Btn:SetBGPosition('hover', 'stretchfit')\nBtn:SetBGAlign('hover', 'center', 5)\n"
      "Btn:SetBGSrcRect('hover', 0, 0, 4)");
  EXPECT_FALSE(layer->playing);
  EXPECT_FLOAT_EQ(layer->animationTime, 1.5f);
  EXPECT_EQ(layer->mode, kModeStretchFit);
  EXPECT_EQ(layer->align, kAlignLeft | kAlignBottom);  // a second word that is not a string is "left"
  EXPECT_EQ(Eval("Btn:GetBGSize('hover')"), "30,20,0,0");
  Run("Btn:SetBGSrcRect('hover', 0, 0, 4, 6)");
  EXPECT_EQ(Eval("Btn:GetBGSize('hover')"), "4,6,0,0");

  Run("Btn:SetBG('hover')");  // too few values
  EXPECT_EQ(button->Look(kStateHover)->background.get(), layer);
  Run("Btn:SetBG('hover', 'Data\\\\x.png', 0, 0, 8)");  // bounds missing
  EXPECT_EQ(button->Look(kStateHover)->background.get(), layer);
  // nil removes the layer, and so does an empty path on SetFG below.
  Run("Btn:SetBG('hover', nil)");
  EXPECT_EQ(button->Look(kStateHover)->background, nullptr);
  Run("Btn:SetFG('pressed', '', 0, 0, 8, 8)");
  EXPECT_EQ(button->Look(kStatePressed)->foreground, nullptr);
}

// Event names are matched in any case, but 'click' alone binds nothing, so one click counts 1, not
// 101, and a string handler sets no flag.
TEST_F(CommonMethodsTest, EventHandlersBindByTheirEventNamesInAnyCase) {
  CVLWnd* button = MakeWindow("Btn");
  Run("Clicks = 0\nBtn:SetEventHandler('OnClick', function() Clicks = Clicks + 1 end)\n"
      "Btn:SetEventHandler('click', function() Clicks = Clicks + 100 end)\n"
      "Btn:SetEventHandler('onmousemove', 'not a function')");
  EXPECT_TRUE(button->HandlerFlag(kEventClick));
  EXPECT_FALSE(button->HandlerFlag(kEventMouseMove));
  // Handlers live in a registry table keyed by window name, under the event name in lower case.
  lua_getfield(L(), LUA_REGISTRYINDEX, ScriptRegistry::kControlHandlers);
  lua_getfield(L(), -1, "Btn");
  ASSERT_TRUE(lua_istable(L(), -1));
  lua_getfield(L(), -1, "onclick");
  EXPECT_TRUE(lua_isfunction(L(), -1));
  lua_pop(L(), 3);
  manager.FireControlEvent(button, kEventClick, WindowEventArgs{});
  EXPECT_EQ(GlobalNumber("Clicks"), 1);
  // A second handler joins the window's table; nil takes one away.
  Run("Btn:SetEventHandler('ONSHOW', function() Shown = 'yes' end)\nBtn:SetEventHandler('OnClick', nil)");
  EXPECT_FALSE(button->HandlerFlag(kEventClick));
  EXPECT_TRUE(button->HandlerFlag(kEventShow));
  manager.FireControlEvent(button, kEventClick, WindowEventArgs{});
  manager.FireControlEvent(button, kEventShow, WindowEventArgs{});
  EXPECT_EQ(GlobalNumber("Clicks"), 1);
  EXPECT_EQ(GlobalString("Shown"), "yes");
}

// Panel is a frame holding Inner, so Inner is no sibling of the root's windows.
TEST_F(CommonMethodsTest, PlaceOnTopAndTopMostReorderOnlySiblings) {
  CVLFrame* root = manager.RootFrame();
  CVLWnd* a = MakeWindow("WinA");
  CVLWnd* b = MakeWindow("WinB");
  CVLWnd* c = MakeWindow("WinC");
  auto* panel = static_cast<CVLFrame*>(MakeWindow("Panel", kTagFrame));
  MakeWindow("Inner", kTagButton, panel);
  int32_t base = root->IndexOf(a);
  // No argument or a number returns false; a non-sibling or a plain table returns nothing, and the
  // order stays A, B, C.
  EXPECT_EQ(Eval("WinC:PlaceOnTop()"), "false");
  EXPECT_EQ(Eval("WinC:PlaceOnTop(5)"), "false");
  EXPECT_EQ(Eval("WinC:PlaceOnTop(Inner)"), "none");
  EXPECT_EQ(Eval("WinC:PlaceOnTop({})"), "none");
  EXPECT_EQ(root->IndexOf(c), base + 2);
  // WinC goes just above WinA, giving A, C, B.
  EXPECT_EQ(Eval("WinC:PlaceOnTop(WinA)"), "none");
  EXPECT_EQ(root->IndexOf(a), base);
  EXPECT_EQ(root->IndexOf(c), base + 1);
  EXPECT_EQ(root->IndexOf(b), base + 2);
  EXPECT_EQ(Eval("WinA:TopMost()"), "true");
  EXPECT_EQ(root->IndexOf(a), root->ChildCount() - 1);
  // UIParent has no siblings to rise above and returns false.
  EXPECT_EQ(Eval("UIParent:TopMost()"), "false");
  EXPECT_EQ(Eval("Inner:GetParent() == Panel"), "true");

  // Inner is Panel's only child, so it is child 0.
  Run("Inner:SetFocus(true)");
  EXPECT_EQ(panel->FocusedChild(), panel->GetChildByIndex(0));
  EXPECT_EQ(Eval("Inner:IsFocus(), UIParent:IsFocus()"), "true,true");
}

// SetEnable switches the visual state between disabled and normal.
TEST_F(CommonMethodsTest, EnablingSetsTheVisualStateAndAlphaFollowsWhenSteady) {
  CVLWnd* button = MakeWindow("Btn");
  Run("Btn:SetEnable(false)");
  EXPECT_EQ(button->VisualStateValue(), kStateDisabled);
  Run("Btn:SetEnable(true)");
  EXPECT_EQ(button->VisualStateValue(), kStateNormal);
  // When steady, SetAlpha moves the current alpha to the target at once.
  button->SetFadeState(kFadeSteady);
  Run("Btn:SetAlpha(0.25)");
  EXPECT_FLOAT_EQ(button->TargetAlpha(), 0.25f);
  EXPECT_FLOAT_EQ(button->Alpha(), 0.25f);
  // While fading in, NaN is refused and 7 is clamped to a target of 1, with the current alpha left
  // at 0.25.
  button->SetFadeState(kFadingIn);
  Run("Btn:SetAlpha(0/0)\nBtn:SetAlpha(7)");
  EXPECT_FLOAT_EQ(button->TargetAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(button->Alpha(), 0.25f);
  Run("Btn:SetVisible(false)");
  EXPECT_EQ(Eval("Btn:GetVisible()"), "false");
}

}  // namespace

namespace {

using namespace VL3D;
using namespace VL3D::UI;
using orv_test::CommonMethodsTest;

// A window flagged as a style and placed under the style frame can be copied by name.
TEST_F(CommonMethodsTest, StylesCopyLooksFromTheStyleRegistryAndTextNotifies) {
  auto* style = new CVLWnd(&manager.UiHost());
  style->SetName("GreenStyle");
  style->SetStyle(true);
  style->SetBG(kStateHover, "Data\\style.png", Rect{0, 0, 4, 4}, kModeStretch, kAlignLeft, kAlignTop,
               0xFF00FF00u);
  style->SetFont(kStatePressed, "Serif", 20, false, 700, 0xFF0000FFu, false);
  manager.StyleFrame()->AddChild(style);
  CVLWnd* button = MakeWindow("Btn");
  // With every texture failing to load a copied layer would go at once;
  // without a drawing side the copies wait for the first draw.
  CVLWnd* failing = MakeWindow("Failing");
  Run("Failing:SetStyle('GreenStyle')");
  ASSERT_NE(failing->Look(kStateHover), nullptr);
  EXPECT_EQ(failing->Look(kStateHover)->background, nullptr);
  // With no resources, layers copied from now on wait for the first draw instead of being dropped.
  manager.UiHost().SetResources(nullptr);

  // An unknown style name or a window object as the name copies nothing.
  Run("Btn:SetStyle('NoSuchStyle')\nBtn:SetStyle(Btn)");
  EXPECT_EQ(button->Look(kStateHover), nullptr);
  Run("Btn:SetStyle('GreenStyle')");
  ASSERT_NE(button->Look(kStateHover), nullptr);
  ASSERT_NE(button->Look(kStateHover)->background, nullptr);
  EXPECT_EQ(button->Look(kStateHover)->background->color, 0xFF00FF00u);
  // Weight 700 reads back as bold.
  EXPECT_EQ(Eval("Btn:GetFont('pressed').face, Btn:GetFont('pressed').bold"), "Serif,true");

  // SetBGStyle restores the removed hover layer, copying its stretch mode.
  Run("Btn:SetBG('hover', nil)\nBtn:SetBGStyle('hover', 'GreenStyle')\nBtn:SetFontStyle('normal', "
      "'GreenStyle')");
  ASSERT_NE(button->Look(kStateHover)->background, nullptr);
  EXPECT_EQ(button->Look(kStateHover)->background->mode, kModeStretch);

  // The handler receives one number, 5 for this text, and GetText returns the bytes unchanged.
  Run("Changes = {}\nBtn:SetEventHandler('onchange', function(n) Changes[#Changes + 1] = n end)\n"
      "Btn:SetText('\\196\\227\\186\\195 ok')");
  EXPECT_EQ(Eval("Btn:GetText(), #Changes, Changes[1]"), "\xC4\xE3\xBA\xC3 ok,1,5");
}

}  // namespace
