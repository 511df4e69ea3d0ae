// The edit field window: typing, selection and the clipboard, a password box
// that draws only its mask, read-only refusals, "onchange" per user edit, and
// a handler that destroys the box while it is changing. Characters are 6
// pixels wide.
#include "engine/ui/widgets/text_box/text_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/window/window_events.h"
#include "tests/engine/ui/widgets/edit_test_support.h"
#include "tests/engine/ui/window/ui_fixtures.h"

using namespace VL3D::UI;
using namespace VL3D::UI::testing;

namespace {

using edit_test::MemoryClipboard;
using edit_test::SixPixelFont;

// Keeps the units of each outlined text draw and each FillRect as rectangle text; shadowed text
// and images are ignored.
class RecordingPainter final : public IUiPainter {
 public:
  void DrawImage(IUiTexture&, float, const Rect&, int32_t, int32_t, Color) override {}
  void DrawImageStretched(IUiTexture&, float, const Rect&, const Rect&, Color) override {}
  HRESULT DrawTextOutlined(VL3D::CVLSpriteFont*, const char16_t* text, int32_t count, const Rect&, uint32_t,
                           Color, Color, int32_t) override {
    texts.emplace_back(text, static_cast<size_t>(count));
    return S_OK;
  }
  HRESULT DrawTextShadowed(VL3D::CVLSpriteFont*, const char16_t*, int32_t, const Rect&, uint32_t, Color,
                           int32_t, int32_t, Color) override {
    return S_OK;
  }
  void FillRect(const Rect& rect, Color) override { fills.push_back(RectText(rect)); }
  std::vector<std::u16string> texts;
  std::vector<std::string> fills;
};

// Windows virtual key codes for the keys OnKeyDown receives.
constexpr uint32_t kLeft = 37, kHome = 36, kEnd = 35, kShiftKey = 16, kDelete = 46;
// The control characters OnChar receives for Ctrl+C, Ctrl+V and Ctrl+X, and the backspace unit.
constexpr char16_t kCtrlC = 3, kCtrlV = 0x16, kCtrlX = 0x18, kBackspace = 8;

class TextBoxTest : public UiTest {
 public:
  TextBoxTest() {
    box = new CVLTextBox(&host);
    Place(box, "box", nullptr, {0, 0, 60, 16});  // 10 characters wide
    box->MakeLook(kStateNormal)->font = std::make_unique<CVLFontDesc>();
    box->UpdateLayout();
    box->Model().SetFont(&font);
    box->SetClipboard(&clipboard);
    box->SetTextW(u"", false);
  }
  // The destroy test clears box from its handler, so the fixture must not destroy it a second
  // time.
  ~TextBoxTest() override {
    if (box != nullptr) host.Destroy(box);
  }

  void Type(std::u16string_view units) {
    for (char16_t unit : units) box->OnChar(0, unit, 0);
  }
  void Key(uint32_t key) { box->OnKeyDown(0, key, 0); }
  std::u16string Text() const { return std::u16string(box->Text().View()); }

  SixPixelFont font;
  MemoryClipboard clipboard;
  CVLTextBox* box = nullptr;
};

TEST_F(TextBoxTest, TypesSelectsAndGoesThroughTheClipboard) {
  Type(u"hello");
  EXPECT_EQ(Text(), u"hello");
  // Each typed unit is one user edit and fires its own onchange.
  EXPECT_EQ(owner.Only("onchange").size(), 5u);
  Key(kShiftKey);
  Key(kLeft);
  Key(kLeft);  // "lo" selected
  box->OnKeyUp(0, kShiftKey, 0);
  box->OnChar(0, kCtrlC, 0);
  EXPECT_EQ(clipboard.held, u"lo");
  box->OnChar(0, kCtrlX, 0);
  EXPECT_EQ(Text(), u"hel");
  Key(kHome);
  box->OnChar(0, kCtrlV, 0);
  // The paste goes in at the caret moved home, before "hel".
  EXPECT_EQ(Text(), u"lohel");
  Type(u"\b");
  EXPECT_EQ(Text(), u"lhel");
  Key(kDelete);
  EXPECT_EQ(Text(), u"lel");
  Key(kEnd);
  Key(kDelete);  // nothing after the caret: nothing changes
  EXPECT_EQ(Text(), u"lel");
}

TEST_F(TextBoxTest, DrawsTheVisibleTextTheSelectionAndTheCaret) {
  Type(u"abcd");
  RecordingPainter caretOnly;
  box->Draw(caretOnly, 0.0f);
  EXPECT_EQ(caretOnly.texts, (std::vector<std::u16string>{u"abcd"}));
  // The caret after four 6-pixel characters starts at x 24, is 2 pixels wide and spans the box's
  // full 16-pixel height.
  EXPECT_EQ(caretOnly.fills, (std::vector<std::string>{"(24,0,26,16)"}));

  Key(kShiftKey);
  Key(kLeft);
  Key(kLeft);
  RecordingPainter selected;
  box->Draw(selected, 0.0f);
  ASSERT_EQ(selected.fills.size(), 2u);
  EXPECT_EQ(selected.fills[0], "(12,0,24,16)");  // "cd"
  EXPECT_EQ(selected.fills[1], "(12,0,14,16)");  // the caret
}

TEST_F(TextBoxTest, PasswordBoxDrawsOnlyTheMaskAndKeepsTheClipboardOut) {
  box->SetPasswordChar(u'*');
  Type(u"secret");
  EXPECT_EQ(Text(), u"secret");
  RecordingPainter painter;
  box->Draw(painter, 0.0f);
  // Only the mask reaches the painter, one '*' for each of the six characters.
  EXPECT_EQ(painter.texts, (std::vector<std::u16string>{u"******"}));
  Key(kShiftKey);
  Key(kHome);
  box->OnChar(0, kCtrlC, 0);
  // Copying from a password box stores nothing, so the clipboard stays empty.
  EXPECT_EQ(clipboard.held, u"");
}

TEST_F(TextBoxTest, ReadOnlyRefusesEditsButStillCopies) {
  box->SetTextW(u"fixed", false);
  box->SetReadOnly(true);
  owner.events.clear();
  clipboard.held = u"zz";
  Type(u"q");
  box->OnChar(0, kBackspace, 0);
  box->OnChar(0, kCtrlV, 0);
  Key(kHome);
  Key(kDelete);
  Key(kShiftKey);
  Key(kEnd);
  box->OnChar(0, kCtrlX, 0);  // copies, deletes nothing
  EXPECT_EQ(Text(), u"fixed");
  EXPECT_EQ(clipboard.held, u"fixed");
  EXPECT_TRUE(owner.Only("onchange").empty());
  RecordingPainter painter;
  box->Draw(painter, 0.0f);
  ASSERT_EQ(painter.fills.size(), 1u);  // the selection, no caret
}

TEST_F(TextBoxTest, HandlerThatDestroysTheBoxDuringOnChange) {
  Type(u"ab");
  // The handler destroys the box from inside its own onchange and clears the fixture's pointer.
  owner.On("box", kEventChange, [&](CVLWnd&) {
    host.Destroy(box);
    box = nullptr;
  });
  CVLTextBox* doomed = box;
  {
    // While this scope is open, doomed is still used by the OnChar call that fired the handler;
    // once the scope closes, the host no longer reports it live.
    CVLUiHost::DispatchScope scope(&host);
    doomed->OnChar(0, u'c', 0);
    EXPECT_EQ(box, nullptr);
  }
  EXPECT_FALSE(host.IsLive(doomed));
  // Without an outer scope the box is freed as soon as the key is handled.
  box = new CVLTextBox(&host);
  Place(box, "box", nullptr, {0, 0, 60, 16});
  box->SetTextW(u"xy", false);
  owner.events.clear();
  // The handler is still bound to the name "box"; a delete at the end changes nothing, so it does
  // not run.
  box->OnKeyDown(0, kDelete, 0);  // at the end: no change, box stays
  ASSERT_NE(box, nullptr);
  box->OnChar(0, kBackspace, 0);
  EXPECT_EQ(box, nullptr);
  // The backspace fires a single onchange, which destroys the box.
  EXPECT_EQ(owner.Only("onchange"), (std::vector<std::string>{"box:onchange"}));
}

}  // namespace
