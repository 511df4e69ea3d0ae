// The global functions: every row registered, the bit, time, text and path
// functions, music results, the clipboard and control creation.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/script/bindings/global_functions.h"
#include "engine/script/bindings/script_paths.h"
#include "engine/script/host/control_creation.h"
#include "engine/ui/layout/widget_factory.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/window/class_tags.h"
#include "tests/engine/script/bindings/globals_fixture.h"
#include "tests/engine/ui/rich/rich_fakes.h"
#include "tests/engine/ui/window/ui_fixtures.h"

namespace {

using orv_test::GlobalsTest;

// The ASSERT rejects a table whose first row is already the sentinel, so an empty table cannot
// pass with no checks.
TEST_F(GlobalsTest, EveryRowOfTheThreeTablesIsRegistered) {
  for (const luaL_Reg* table :
       {VL3D::kScriptAndClientFunctions, VL3D::kUiAndHttpFunctions, VL3D::kEventAndDialogFunctions}) {
    ASSERT_NE(table->name, nullptr);
    // A luaL_Reg array ends at the row whose name is null.
    for (const luaL_Reg* row = table; row->name != nullptr; ++row) {
      lua_getglobal(L(), row->name);
      EXPECT_TRUE(lua_iscfunction(L(), -1)) << row->name;
      lua_pop(L(), 1);
    }
  }
}

// Results are signed 32-bit values. AND('255', 0x0F0) takes the numeric string: 255 & 240 = 240.
// SHR is logical: 0xFFFFFFFF >> 28 = 15. SHL(1, 31) sets the top bit, which reads back as
// -2147483648. Counts of 32 or below 0 give 0. BIT32_SET numbers bits from the top: position 0 is
// the top bit, 31 the lowest, and 32 or -1 land on the lowest. NaN, infinity, non-numeric strings
// and missing arguments give nil.
TEST_F(GlobalsTest, Bit32Table) {
  struct Case {
    const char* call;
    const char* expected;
  };
  const Case cases[] = {
      {"BIT32_AND(12, 10)", "8"},
      {"BIT32_AND(-1, 2^40 + 5)", "5"},  // 2^40 wraps to 0
      {"BIT32_AND('255', 0x0F0)", "240"},
      {"BIT32_OR(1, 2)", "3"},
      {"BIT32_OR(-1, 0)", "-1"},
      {"BIT32_NOT(0)", "-1"},
      {"BIT32_NOT(2^40)", "-1"},
      {"BIT32_SHL(1, 31)", "-2147483648"},
      {"BIT32_SHL(1, 32)", "0"},
      {"BIT32_SHL(1, -1)", "0"},
      {"BIT32_SHR(-1, 28)", "15"},
      {"BIT32_SHR(-1, 32)", "0"},
      {"BIT32_SHR(-1, -1)", "0"},
      {"BIT32_SET(0, 0)", "-2147483648"},
      {"BIT32_SET(0, 30)", "2"},
      {"BIT32_SET(0, 31)", "1"},
      {"BIT32_SET(0, 32)", "1"},
      {"BIT32_SET(0, -1)", "1"},
      {"BIT32_UNSET(-1, 31)", "-2"},
      {"BIT32_UNSET(-1, 0)", "2147483647"},
      {"BIT32_CHECK(BIT32_SET(0, 5), 5)", "true"},
      {"BIT32_CHECK(0, 5)", "false"},
      {"BIT32_AND(0/0, 1)", "nil"},
      {"BIT32_AND(1/0, 1)", "nil"},
      {"BIT32_SHL(1, 0/0)", "nil"},
      {"BIT32_AND('x', 1)", "nil"},
      {"BIT32_AND(1)", "nil"},
  };
  for (const Case& c : cases) {
    // The extra parentheses keep only the first result, and tostring turns nil into "nil", so
    // every case compares as a string.
    Run(std::string("R = tostring((") + c.call + "))");
    EXPECT_EQ(GlobalString("R"), c.expected) << c.call;
  }
}

TEST_F(GlobalsTest, TimeStampInvertsTimeInfo) {
  // "CST-8" is POSIX for UTC+8. 1700000000 is 2023-11-14 22:13:20 UTC, which is 06:13:20 on the
  // 15th locally, and local 1970-01-01 08:00 is stamp 0.
  setenv("TZ", "CST-8", 1);
  tzset();
  Run("local y, mo, d, h, mi, s = GetTimeInfo(1700000000)\n"
      "Info = string.format('%d-%02d-%02d %02d:%02d:%02d', y, mo, d, h, mi, s)\n"
      "Back = GetTimeStamp(y, mo, d, h, mi, s)\n"
      "Zero = GetTimeStamp(1970, 1, 1, 8, 0, 0)\n"
      "Bad = tostring((GetTimeStamp(2020, 1, 1, 0, 0))) .. tostring((GetTimeInfo('x'))) .. "
      "tostring((GetTimeInfo(0/0)))");
  EXPECT_EQ(GlobalString("Info"), "2023-11-15 06:13:20");
  EXPECT_EQ(GlobalNumber("Back"), 1700000000);
  EXPECT_EQ(GlobalNumber("Zero"), 0);
  EXPECT_EQ(GlobalString("Bad"), "nilnilnil");
}

// MD5 returns lowercase hex. D passes the number 12, which is hashed as its text "12".
TEST_F(GlobalsTest, Md5AndSmartStringFind) {
  Run("A = MD5(''); B = MD5('abc'); C = MD5('message digest'); D = MD5(12)");
  EXPECT_EQ(GlobalString("A"), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(GlobalString("B"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(GlobalString("C"), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(GlobalString("D"), "c20ad4d76fe97759aa27a0c99bff6710");
  struct Case {
    const char* call;
    int expected;
  };
  // "\xd6\xd0\xce\xc4" is two GBK characters: two UTF-16 units.
  const Case cases[] = {
      {"SmartStringFind('\\214\\208\\206\\196abc', 'abc')", 5},
      {"SmartStringFind('\\214\\208\\206\\196abc', '\\206\\196')", 2},
      {"SmartStringFind('abcdef', 'abc')", 3},
      {"SmartStringFind('xxABC', 'abc')", -1},
      {"SmartStringFind('xxabc', 'ABC', false)", 5},
      {"SmartStringFind('xxabc', 'ABC', true)", -1},
      {"SmartStringFind('', 'a')", -1},
      {"SmartStringFind('abc', '')", -1},
      {"SmartStringFind('abc', 'b', 'no')", -1},
      {"SmartStringFind({}, 'b')", -1},
  };
  for (const Case& c : cases) {
    Run(std::string("R = ") + c.call);
    EXPECT_EQ(GlobalNumber("R"), c.expected) << c.call;
  }
}

TEST_F(GlobalsTest, PathsStayInTheProgramFolder) {
  // The folder is given in mixed case; the cases show the prefix is matched without case, and the
  // rest comes back as written. A ".." that climbs out, a sibling folder sharing the prefix text,
  // and a foreign path each give false with an empty string.
  manager.SetProgramFolder("/opt/Orvine/");
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"/opt/orvine/Content/a.png", "true Content/a.png"},
      {"/OPT/ORVINE\\\\x\\\\y.lua", "true x\\y.lua"},
      {"/opt/orvine/../etc/passwd", "false "},
      {"/opt/orvine/a/../../etc", "false "},
      {"/opt/orvine2/a", "false "},
      {"/etc/passwd", "false "},
  };
  for (const Case& c : cases) {
    Run(std::string("local ok, p = GetRelativePath('ignored', '") + c.path +
        "')\nR = tostring(ok) .. ' ' .. p");
    EXPECT_EQ(GlobalString("R"), c.expected) << c.path;
  }
  // A non-string argument gives false and an empty string, not nil, so the concatenation still
  // works.
  Run("local ok, p = GetRelativePath({}) R = tostring(ok) .. '[' .. p .. ']'");
  EXPECT_EQ(GlobalString("R"), "false[]");

  // ExecScriptFile runs only relative files inside the folder. The ".." path and the absolute path
  // give false without a message box; only the missing file inside the folder posts one, whose
  // text begins with its path.
  files["Content\\run.lua"] = "Ran = 'yes'";
  files["..\\outside.lua"] = "Outside = 'yes'";
  Run("A = ExecScriptFile('Content\\\\run.lua')\n"
      "B = ExecScriptFile('..\\\\outside.lua')\n"
      "C = ExecScriptFile('/abs.lua')\n"
      "D = ExecScriptFile('Content\\\\missing.lua')\n"
      "R = tostring(A) .. tostring(B) .. tostring(C) .. tostring(D)");
  EXPECT_EQ(GlobalString("R"), "truefalsefalsefalse");
  EXPECT_EQ(GlobalString("Ran"), "yes");
  EXPECT_EQ(GlobalString("Outside"), "<nil>");
  ASSERT_EQ(notifier.Messages().size(), 1u);  // the missing file's box
  EXPECT_EQ(notifier.Messages()[0].text, "Content\\missing.lua\xb2\xbb\xb4\xe6\xd4\xda");
}

// The audio results pass on whatever the client returns. A table to PlayMusic and a string to
// PauseMusic give nil instead.
TEST_F(GlobalsTest, MusicResultsAreTrueWhenDone) {
  Run("R = tostring(PlayMusic('a.mp3')) .. tostring(PlaySound('b.wav')) .. tostring(StopMusic())");
  EXPECT_EQ(GlobalString("R"), "truetruetrue");
  client.audio = false;
  Run("R = tostring(PlayMusic('a.mp3')) .. tostring(PlaySound('b.wav')) .. tostring(StopMusic()) ..\n"
      "    tostring((PlayMusic({}))) .. tostring((PauseMusic('yes')))");
  EXPECT_EQ(GlobalString("R"), "falsefalsefalsenilnil");
  // FlashWindow(1) records nothing, because a number is not taken as a flag. The log therefore
  // ends "exit", "flash on".
  Run("ExitClient(); FlashWindow(true); FlashWindow(1)");
  EXPECT_EQ(client.calls.back(), "flash on");
  EXPECT_EQ(client.calls[client.calls.size() - 2], "exit");
}

TEST_F(GlobalsTest, ClipboardTakesUtf16) {
  // The two GBK bytes become one UTF-16 unit; a number goes in as its text.
  Run("CopyToClipboard('a\\214\\208b')");
  EXPECT_EQ(client.clipboard, u"a\u4e2db");
  Run("CopyToClipboard(42)");
  EXPECT_EQ(client.clipboard, u"42");
}

// The cases show that a parent must be a live frame, and class words ignore case. Names must not
// already be globals and must start with a letter or "$"; one-character names and names with "-"
// are refused. Positions may be strings and percentages. Seven position and size values are
// refused.
TEST_F(GlobalsTest, CreateUIControlTable) {
  auto* frame = new VL3D::UI::CVLFrame(&manager.UiHost());
  frame->SetName("Panel");
  manager.RootFrame()->AddChild(frame);
  auto* plain = new VL3D::UI::CVLWnd(&manager.UiHost());
  plain->SetName("Plain");
  frame->AddChild(plain);
  Publish("Panel", frame);
  Publish("Plain", plain);
  Publish("Root", manager.RootFrame());
  // Makes "Taken" an existing global, so the name check refuses it.
  Run("Taken = 1");
  struct Case {
    const char* arguments;
    bool made;
  };
  const std::string longName(64, 'n');
  const Case cases[] = {
      {"Root, 'button', 'B1', nil, 0, 0, 10, 10", false},
      {"Root, 'Frame', 'F1', nil, 0, 0, 10, 10", true},
      {"Panel, 'BUTTON', 'B2', nil, 0, 0, 10, 10", true},
      {"Panel, 'window', 'B3', nil, 0, 0, 10, 10", false},
      {"Plain, 'button', 'B4', nil, 0, 0, 10, 10", false},
      {"{}, 'button', 'B5', nil, 0, 0, 10, 10", false},
      {"Panel, 'button', 'Taken', nil, 0, 0, 10, 10", false},
      {"Panel, 'button', 'x', nil, 0, 0, 10, 10", false},
      {"Panel, 'button', '9abc', nil, 0, 0, 10, 10", false},
      {"Panel, 'button', 'a-b', nil, 0, 0, 10, 10", false},
      {"Panel, 'button', '$ok', nil, 0, 0, 10, 10", true},
      {"Panel, 'button', 'B6', nil, '50%', '-5', 10, 10", true},
      {"Panel, 'button', 'B7', nil, 'x%', 0, 10, 10", false},
      {"Panel, 'button', 'B8', nil, 0, 0, 10", false},
  };
  for (const Case& c : cases) {
    // Counts growth per call, since the recording hook keeps every spec.
    size_t before = created.size();
    Run(std::string("R = CreateUIControl(") + c.arguments + ")");
    EXPECT_EQ(created.size() - before, c.made ? 1u : 0u) << c.arguments;
    // GlobalString reads nil as "<nil>": a result reaches the script exactly when a spec was
    // recorded.
    EXPECT_EQ(GlobalString("R") != "<nil>", c.made) << c.arguments;
  }
  // A name of 63 characters fits a window; 64 would be cut and could collide.
  Run("R = CreateUIControl(Panel, 'frame', '" + std::string(63, 'n') + "', nil, 0, 0, 1, 1)");
  // Four cases succeed (F1, B2, $ok, B6), so the 63-character name is the fifth spec and the
  // 64-character one adds none.
  EXPECT_EQ(created.size(), 5u);
  Run("R = CreateUIControl(Panel, 'frame', '" + longName + "', nil, 0, 0, 1, 1)");
  EXPECT_EQ(created.size(), 5u);
  // Index 3 is B6, the fourth success: '50%' and '-5' parsed, and with eight arguments it is
  // neither enabled nor visible.
  const VL3D::ControlSpec& percent = created[3];
  EXPECT_TRUE(percent.xPercent);
  EXPECT_EQ(percent.x, 50);
  EXPECT_EQ(percent.y, -5);
  EXPECT_FALSE(percent.enabled);
  EXPECT_FALSE(percent.visible);
  EXPECT_EQ(percent.horizontalAlign, 1u);
}

TEST_F(GlobalsTest, CreateUIControlMakesAndPublishesRealWindows) {
  // Swaps the recording hooks for ones that build real windows.
  manager.SetControlHooks(VL3D::MakeControlHooks(manager));
  VL3D::UI::CVLFrame* root = manager.RootFrame();
  const int32_t rootChildren = root->ChildCount();
  // Eleven arguments: x 10, y '25%', width '50%', height 40, enabled, visible and align 'right'.
  Run("Panel = CreateUIControl(UIParent, 'Frame', 'Panel', nil, 10, '25%', '50%', 40, true, true, 'right')");
  ASSERT_EQ(root->ChildCount(), rootChildren + 1);
  Run("PanelIsFrame = tostring(type(Panel) == 'table')");
  EXPECT_EQ(GlobalString("PanelIsFrame"), "true");
  lua_getglobal(L(), "Panel");
  // Maps the returned table back to its window through the real hooks.
  VL3D::UI::CVLWnd* panel = manager.ControlHooks().windowOf(L(), lua_gettop(L()));
  lua_pop(L(), 1);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Parent(), root);
  EXPECT_STREQ(panel->Name(), "Panel");
  EXPECT_EQ(panel->ClassTag(), VL3D::UI::kTagFrame);
  EXPECT_EQ(panel->XOffset(), 10);
  EXPECT_TRUE(panel->YIsPercent());
  EXPECT_TRUE(panel->WidthIsPercent());
  EXPECT_FALSE(panel->HeightIsPercent());
  EXPECT_EQ(panel->SizeHeight(), 40);
  EXPECT_EQ(panel->Align(), VL3D::UI::kAlignRight | VL3D::UI::kAlignTop);
  EXPECT_TRUE(panel->IsEnabled());
  EXPECT_EQ(panel->VisualStateValue(), VL3D::UI::kStateNormal);
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_FALSE(panel->AsFrame()->IsClosed());

  // Eight arguments: disabled and closed. "$parent" names after the parent.
  Run("Inner = CreateUIControl(Panel, 'frame', '$parentInner', nil, 0, 0, 5, 5)");
  Run("InnerOk = tostring(Inner ~= nil and Inner == PanelInner)");  // published under the window's name
  EXPECT_EQ(GlobalString("InnerOk"), "true");
  ASSERT_EQ(panel->AsFrame()->ChildCount(), 1);
  VL3D::UI::CVLWnd* inner = panel->AsFrame()->GetChildByIndex(0);
  EXPECT_STREQ(inner->Name(), "PanelInner");
  EXPECT_FALSE(inner->IsEnabled());
  EXPECT_EQ(inner->VisualStateValue(), VL3D::UI::kStateDisabled);
  EXPECT_TRUE(inner->AsFrame()->IsClosed());

  // "$parentInner" passes the global check but names a window that exists:
  // nothing is kept.
  Run("Again = CreateUIControl(Panel, 'frame', '$parentInner', nil, 0, 0, 5, 5)");
  EXPECT_EQ(GlobalString("Again"), "<nil>");
  EXPECT_EQ(panel->AsFrame()->ChildCount(), 1);

  // A class word the factory cannot make yet gives nil and leaves nothing.
  for (const char* word :
       {"boolbox", "button", "textbox", "textarea", "listbox", "dropdownlist", "placeholder", "progressbar",
        "scrollbar", "richview", "rendertotexture", "rendertoscene", "scrollframe"}) {
    // Skips words the factory already makes; if every word is made, the loop checks nothing.
    if (VL3D::UI::FindWidgetClass(word) != nullptr) continue;
    Run(std::string("Missing = CreateUIControl(Panel, '") + word + "', 'Missing', nil, 0, 0, 5, 5)");
    EXPECT_EQ(GlobalString("Missing"), "<nil>") << word;
    EXPECT_EQ(panel->AsFrame()->ChildCount(), 1) << word;
  }
}

// Tips are looked up by name among the manager's frames.
TEST_F(GlobalsTest, ToolTipsShowAndHideByName) {
  auto* tip = new VL3D::UI::CVLFrame(&manager.UiHost());
  tip->SetName("Tip");
  tip->SetVisibleFlag(false);
  manager.AddFrame(tip);
  // An unknown name, or only four values after the text, leaves no active tip.
  Run("ActiveToolTip('None', 'text', 1, 2, 3, 4)\n"  // no such tip: nothing
      "ActiveToolTip('Tip', 'hello', 10, 20)");      // too few arguments
  EXPECT_EQ(manager.ActiveToolTip(), nullptr);
  Run("ActiveToolTip('Tip', 'hello', 10, 20, 30, 40, 2.5, 'center', 'bottom')");
  ASSERT_EQ(manager.ActiveToolTip(), tip);
  EXPECT_TRUE(tip->IsVisible());
  EXPECT_EQ(tip->XOffset(), 10);
  EXPECT_EQ(tip->YOffset(), 20);
  EXPECT_EQ(tip->SizeWidth(), 30);
  EXPECT_EQ(tip->Align(), 0x40002u);
  // Hiding under another name leaves this tip shown.
  Run("InactiveToolTip('Other')");
  EXPECT_TRUE(tip->IsVisible());
  Run("InactiveToolTip('Tip')");
  EXPECT_FALSE(tip->IsVisible());
  EXPECT_EQ(manager.ActiveToolTip(), tip);  // stays the active one, hidden
  manager.UiHost().Destroy(tip);
}

// A style sheet's tool tip is a rich view: ActiveToolTip places it, sets
// its marked-up text, fades it in; RenderUI draws it, and after its display
// time clears it and fades it out.
TEST_F(GlobalsTest, ARichViewToolTipShowsItsMarkupFadesInAndGoesAfterItsTime) {
  orv::test::RichFakeResources fonts;
  auto* tip = new VL3D::UI::CVLRichView(&manager.UiHost());
  tip->SetName("Tip");
  tip->SetStyle(true);
  tip->SetRichResources(&fonts);
  tip->SetFont(VL3D::UI::kStateNormal, "face", 12, false, 400, 0xFF000000u, false);
  tip->SetAutoHeight(true);
  tip->SetFade(0.2f, 0.5f);
  tip->SetVisibleFlag(false);
  ASSERT_TRUE(manager.AddFrame(tip));
  VL3D::UI::testing::RecordingPainter painter;
  // The painter lives on this stack, so it is unhooked at the end.
  manager.SetUiDrawing(&painter, nullptr);

  // The display time here is 1.0 second.
  Run("ActiveToolTip('Tip', '<b>Home</b><br/>walk in', 10, 20, 120, 20, 1.0, 'left', 'top')");
  ASSERT_EQ(manager.ActiveToolTip(), tip);
  ASSERT_FALSE(tip->Document().paragraphs.empty());
  const auto& first = *tip->Document().paragraphs[0].elements[0];
  ASSERT_EQ(first.kind, VL3D::UI::kRichElementText);
  // "<b>" gives the first text element weight 700.
  EXPECT_EQ(static_cast<const VL3D::UI::RichTextElement&>(first).style.weight, 700);
  EXPECT_EQ(tip->Height(), tip->ContentHeight() + 2) << "grown to its rows";
  EXPECT_EQ(tip->Fade(), VL3D::UI::kFadingIn);
  EXPECT_FLOAT_EQ(tip->Alpha(), 0.0f);

  // At 0.1 s per RenderUI call, five calls are 0.5 s. Six more reach 1.1 s, past the 1.0 s display
  // time, and ten more finish the fade out.
  for (int i = 0; i < 5; ++i) manager.RenderUI(0.1f);  // 0.5 s: in, and shown
  EXPECT_EQ(tip->Fade(), VL3D::UI::kFadeSteady);
  EXPECT_TRUE(tip->IsVisible());
  EXPECT_GT(tip->Text().Length(), 0);
  for (int i = 0; i < 6; ++i) manager.RenderUI(0.1f);  // past its second: cleared, fading out
  EXPECT_EQ(tip->Text().Length(), 0);
  EXPECT_EQ(tip->Fade(), VL3D::UI::kFadingOut);
  for (int i = 0; i < 10; ++i) manager.RenderUI(0.1f);
  EXPECT_FALSE(tip->IsVisible());
  manager.SetUiDrawing(nullptr, nullptr);
}

}  // namespace
