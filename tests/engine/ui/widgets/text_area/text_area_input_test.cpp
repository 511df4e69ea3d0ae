// The text area as a person uses it: SDL key, text and mouse events turned
// into window messages by the main window's translator (key-down, char and
// key-up in order, the modifiers as the keyboard reports them) and handed to
// the plug-in manager, which routes them through "UIParent". The clipboard
// is the manager's, over the client services. Characters are 6 pixels wide,
// rows 16 high, 10 characters a row.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/script/host/plugin_manager.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/widgets/text_area/text_area.h"
#include "platform/window/event_translator.h"
#include "tests/engine/ui/widgets/edit_test_support.h"
#include "tests/support/sdl_user.h"

namespace {

using namespace VL3D;
using namespace VL3D::UI;

class TextAreaInput : public ::testing::Test {
 public:
  TextAreaInput() {
    manager.ResizeRoot(400, 300);
    manager.Init();
    manager.SetClientServices(&services);
    manager.SetWindowEventHook([this](CVLWnd& w, int32_t e, const WindowEventArgs& args) {
      std::string line = std::string(w.Name()) + ":" + kWindowEventNames[e];
      if (e == kEventChange) line += "(" + std::to_string(args.values[0].integer) + ")";
      events.push_back(line);
    });
    area = new CVLTextArea(&manager.UiHost());
    area->SetName("Area");
    manager.RootFrame()->AddChild(area);
    area->SetPosition(20, 20, false, false);
    area->SetSize(64, 52, false, false);  // text 64 - 4 wide, rows in 52 - 4
    area->Model().SetFont(&font);
    area->SetRowHeight(16);
    area->UpdateLayout();
    area->SetTextW(u"", false);
    area->SetVisible(true);
    Click(30, 30);
    events.clear();
  }
  ~TextAreaInput() override { manager.SetWindowEventHook(nullptr); }

  // What the window's own translator makes of the user's events, handed to
  // the UI as the game thread does.
  void Deliver(const SDL_Event& event) {
    std::vector<platform::window::WindowMessage> messages;
    translator.Translate(event, messages);
    for (const auto& m : messages) manager.HandleInputMessage({m.message, m.wParam, m.lParam});
  }
  void Click(int32_t x, int32_t y) {
    input.Click(x, y);
    manager.Tick(0.0f);  // the next frame sees who has the keys
  }
  void WithShift(SDL_Scancode code, int times = 1) { input.Holding(SDL_SCANCODE_LSHIFT, code, times); }
  void WithCtrl(SDL_Scancode code) { input.Holding(SDL_SCANCODE_LCTRL, code); }
  std::u16string Text() const { return std::u16string(area->Text().View()); }
  std::u16string Selected() const { return area->Model().SelectedText(); }
  // The events the keyboard's work raised on the area, in order.
  std::vector<std::string> KeyEvents() const {
    std::vector<std::string> out;
    for (const std::string& e : events) {
      if (e.find("Area:onkey") == 0 || e.find("Area:onchar") == 0 || e.find("Area:onenter") == 0 ||
          e.find("Area:onchange") == 0) {
        out.push_back(e.substr(5));
      }
    }
    return out;
  }

  MemoryClipboardServices services;
  // The font outlives the manager: the manager's windows hold it until they go.
  edit_test::SixPixelFont font;
  CVLPluginManager manager;
  platform::window::EventTranslator translator;
  orv::test::SdlUser input{[this](const SDL_Event& event) { Deliver(event); }};
  CVLTextArea* area = nullptr;
  std::vector<std::string> events;
};

TEST_F(TextAreaInput, ShiftWithArrowsOrAClickSelectsFromTheAnchor) {
  input.Type("abcdefghijklmno");  // rows "abcdefghij" and "klmno"
  WithShift(SDL_SCANCODE_LEFT, 3);
  EXPECT_EQ(Selected(), u"mno");
  WithShift(SDL_SCANCODE_UP);  // from the anchor at the end, up one row
  EXPECT_EQ(Selected(), u"cdefghijklmno");
  input.Press(SDL_SCANCODE_RIGHT);  // Shift released: the selection ends at its end
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(area->Model().CaretIndex(), 15);

  // A click places the caret; a click with Shift held extends from there.
  Click(22 + 6, 25);  // after "a"
  EXPECT_TRUE(Selected().empty());
  input.Key(SDL_SCANCODE_LSHIFT, true);
  Click(22 + 12, 25 + 16);  // after "l" on the second row
  input.Key(SDL_SCANCODE_LSHIFT, false);
  EXPECT_EQ(Selected(), u"bcdefghijkl");
  // Pressing and dragging selects too.
  input.Button(true, 22 + 18, 25);
  input.Move(22 + 6, 25 + 16);
  input.Button(false, 22 + 6, 25 + 16);
  EXPECT_EQ(Selected(), u"defghijk");
  EXPECT_FALSE(area->MouseSelecting());
  EXPECT_FALSE(area->ShiftHeld());
}

TEST_F(TextAreaInput, KeysAndCharactersGoOnToTheScriptAfterTheArea) {
  input.Type("a");
  input.Press(SDL_SCANCODE_LEFT);
  input.Press(SDL_SCANCODE_RETURN);
  input.Press(SDL_SCANCODE_BACKSPACE);
  input.Press(SDL_SCANCODE_DELETE);
  EXPECT_EQ(Text(), u"");
  EXPECT_EQ(KeyEvents(),
            (std::vector<std::string>{"onchange(0)", "onchar",                                     // "a"
                                      "onkeydown", "onkeyup",                                      // Left
                                      "onenter", "onkeydown", "onchange(0)", "onchar", "onkeyup",  // Return
                                      "onkeydown", "onchange(0)", "onchar", "onkeyup",  // Backspace
                                      "onchange(0)", "onkeydown", "onkeyup"}));         // Delete
}

TEST_F(TextAreaInput, CharactersFrom0x91To0xFFAreNotText) {
  for (const char* typed : {"\xc2\x90", "\xc2\x91", "\xc3\xa9", "\xc3\xbf", "\xc4\x80", "z"})
    input.Type(typed);
  EXPECT_EQ(Text(), u"\u0090\u0100z");
  EXPECT_EQ(std::count(events.begin(), events.end(), "Area:onchar"), 6) << "every character is heard";
}

TEST_F(TextAreaInput, ReadOnlyRefusesTheUsersEditsButNotTheScripts) {
  input.Type("abc");
  input.Press(SDL_SCANCODE_RETURN);
  input.Type("def");
  area->SetReadOnly(true);
  services.clipboard = u"zz";
  events.clear();
  input.Press(SDL_SCANCODE_LEFT);  // caret after "de"
  const int32_t caret = area->Model().CaretIndex();
  input.Type("q");
  for (SDL_Scancode key : {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB, SDL_SCANCODE_RETURN, SDL_SCANCODE_DELETE,
                           SDL_SCANCODE_HOME, SDL_SCANCODE_END}) {
    input.Press(key);
    EXPECT_EQ(area->Model().CaretIndex(), caret) << SDL_GetScancodeName(key);
  }
  WithCtrl(SDL_SCANCODE_V);
  WithShift(SDL_SCANCODE_LEFT, 2);
  WithCtrl(SDL_SCANCODE_X);  // copies, deletes nothing
  EXPECT_EQ(Text(), u"abc\ndef");
  EXPECT_EQ(services.clipboard, u"de");
  EXPECT_EQ(std::count(events.begin(), events.end(), "Area:onchange(0)"), 0);

  // The script's hands are not tied.
  area->Paste();
  EXPECT_EQ(Text(), u"abc\ndef");
  area->SelectAll();
  area->DelSelect();
  area->InsertTextToCursor(u"xy");
  EXPECT_EQ(Text(), u"xy");
  EXPECT_EQ(std::count(events.begin(), events.end(), "Area:onchange(0)"), 1) << "only Paste tells";
}

TEST_F(TextAreaInput, CopyCutAndPasteGoThroughTheClientsClipboard) {
  input.Type("hello");
  events.clear();
  WithCtrl(SDL_SCANCODE_A);
  WithCtrl(SDL_SCANCODE_C);
  EXPECT_EQ(services.clipboard, u"hello");
  WithCtrl(SDL_SCANCODE_X);
  EXPECT_EQ(Text(), u"");
  services.clipboard = u"pasted\ntwice ";
  WithCtrl(SDL_SCANCODE_V);
  area->Paste();
  EXPECT_EQ(Text(), u"pasted\ntwice pasted\ntwice ");
  EXPECT_EQ(area->Model().Lines().size(), 3u);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Area:onchange(0)"), 3) << "cut and two pastes";
}

// Rows, selection and caret as drawn, with a client border and text margins.
class FillPainter final : public IUiPainter {
 public:
  void DrawImage(IUiTexture&, float, const Rect&, int32_t, int32_t, Color) override {}
  void DrawImageStretched(IUiTexture&, float, const Rect&, const Rect&, Color) override {}
  HRESULT DrawTextOutlined(CVLSpriteFont*, const char16_t*, int32_t, const Rect&, uint32_t, Color, Color,
                           int32_t) override {
    return S_OK;
  }
  HRESULT DrawTextShadowed(CVLSpriteFont*, const char16_t*, int32_t, const Rect&, uint32_t, Color, int32_t,
                           int32_t, Color) override {
    return S_OK;
  }
  void FillRect(const Rect& rect, Color color) override {
    char line[96];
    std::snprintf(line, sizeof line, "fill (%d,%d,%d,%d) %08X", rect.left, rect.top, rect.right, rect.bottom,
                  color);
    calls.push_back(line);
  }
  std::vector<std::string> calls;
};

TEST_F(TextAreaInput, RowsSitInsideTheMarginsWithTheSelectionAndTheBlinkingCaret) {
  // Client 6 in on each side, margins 8 and 6: rows from x 20+6+2+8 and
  // y 20+6+6; 100 - 12 - 4 - 8 = 76 wide (12 characters), 60 - 12 - 4 - 6 =
  // 38 high: two whole rows and a third cut at the bottom.
  area->SetImageInsets(6, 6, 6, 6);
  area->SetTextMargins(8, 6);
  area->SetSize(100, 60, false, false);
  area->UpdateLayout();
  area->SetTextW(u"abcdefghijklmnopqrstuvwxyz0123456789", false);
  input.Press(SDL_SCANCODE_HOME);
  input.Press(SDL_SCANCODE_UP, 2);
  WithShift(SDL_SCANCODE_RIGHT, 14);
  ASSERT_EQ(Selected(), u"abcdefghijklmn");
  const std::vector<std::string> rows = {"(36,32,112,48) 24", "(36,48,112,64) 24", "(36,64,112,70) 20"};
  for (int32_t row = 0; row < 3; ++row) {
    Rect rect;
    uint32_t format = 0;
    ASSERT_TRUE(area->RowRect(row, rect, format));
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d) %X", rect.left, rect.top, rect.right, rect.bottom,
                  format);
    EXPECT_EQ(text, rows[row]);
  }
  FillPainter painter;
  manager.RootFrame()->Draw(painter, 0.0f);
  const std::vector<std::string> expectedFills = {
      "fill (36,32,112,48) 80808080",  // the whole first row
      "fill (36,48,48,64) 80808080",   // "mn"
      "fill (49,50,51,62) E6000000",   // the caret after "n", font high, 2 below the row top
  };
  EXPECT_EQ(painter.calls, expectedFills);

  // The caret blinks: hidden after half a second, back at once on a move.
  painter.calls.clear();
  manager.RootFrame()->Draw(painter, 0.6f);
  EXPECT_EQ(painter.calls.size(), 2u);
  input.Press(SDL_SCANCODE_RIGHT);
  painter.calls.clear();
  manager.RootFrame()->Draw(painter, 0.1f);
  ASSERT_EQ(painter.calls.size(), 1u);
  EXPECT_EQ(painter.calls[0], "fill (49,50,51,62) E6000000");
}

}  // namespace
