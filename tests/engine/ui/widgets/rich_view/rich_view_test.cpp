// The rich view: layout and scrolling at the view's size, automatic height,
// hovering and clicking links, what it draws, and image sizes that arrive
// after the parse. Fonts measure 6 pixels a character; rows of 12-pixel text
// are 17 high with the default line spacing.
#include "engine/ui/widgets/rich_view/rich_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/looks/state_look.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "tests/engine/ui/rich/rich_fakes.h"
#include "tests/engine/ui/window/ui_fixtures.h"

using namespace VL3D::UI;
using namespace VL3D::UI::testing;

namespace {

// Fonts from the rich fakes, textures from the UI's fake resources through
// the view's own texture holds.
class TestRichResources final : public CVLRichViewResources {
 public:
  explicit TestRichResources(IUiResources* resources) : CVLRichViewResources(resources) {}
  VL3D::CVLMeasuringFont* AcquireFont(const char* face, int32_t size, uint32_t weight,
                                      uint32_t italic) override {
    ++fontsAcquired;
    return fonts.AcquireFont(face, size, weight, italic);
  }
  int32_t FontHeight(VL3D::CVLMeasuringFont* font) override { return fonts.FontHeight(font); }
  orv::test::RichFakeResources fonts;
  int fontsAcquired = 0;  // one for each text element parsed
};

struct Click {
  std::string link;
  std::string extra;  // "(none)" for null
  bool command;
  int32_t group;
};

class RecordingLinks final : public IRichLinkHandler {
 public:
  void OnRichLink(CVLWnd&, const char* link, const char* extra, bool isCommand, int32_t group, int32_t,
                  int32_t) override {
    clicks.push_back({link, extra != nullptr ? extra : "(none)", isCommand, group});
  }
  std::vector<Click> clicks;
};

class PiecePainter final : public IUiPainter {
 public:
  void DrawImage(IUiTexture&, float, const Rect&, int32_t, int32_t, Color) override {}
  void DrawImageStretched(IUiTexture&, float time, const Rect& source, const Rect& destination,
                          Color) override {
    images.push_back(RectText(source) + "->" + RectText(destination));
    imageTimes.push_back(time);
  }
  HRESULT DrawTextOutlined(VL3D::CVLSpriteFont*, const char16_t* text, int32_t count, const Rect& rect,
                           uint32_t, Color color, Color, int32_t) override {
    texts.push_back({std::u16string(text, static_cast<size_t>(count)), rect, color});
    return S_OK;
  }
  HRESULT DrawTextShadowed(VL3D::CVLSpriteFont*, const char16_t* text, int32_t count, const Rect& rect,
                           uint32_t, Color color, int32_t, int32_t, Color) override {
    texts.push_back({std::u16string(text, static_cast<size_t>(count)), rect, color});
    return S_OK;
  }
  void FillRect(const Rect& rect, Color color) override { fills.push_back(RectText(rect)); }
  struct Text {
    std::u16string units;
    Rect rect;
    uint32_t color;
  };
  std::vector<Text> texts;
  std::vector<std::string> images;
  std::vector<float> imageTimes;
  std::vector<std::string> fills;
};

class RichViewTest : public UiTest {
 public:
  RichViewTest() {
    root = Frame("root", nullptr, {0, 0, 400, 300});
    root->UpdateLayout();
    view = new CVLRichView(&host);
    view->SetRichResources(&rich);
    view->SetLinkHandler(&links);
    Place(view, "view", root, {10, 10, 110, 60});  // 100 x 50
    view->SetFont(kStateNormal, "face", 12, false, 400, 0xFF000000u, false);
    view->UpdateLayout();
    view->PrepareResources(&resources);
  }
  ~RichViewTest() override { host.Destroy(root); }

  PiecePainter DrawView() {
    PiecePainter painter;
    view->Draw(painter, 0.0f);
    return painter;
  }

  TestRichResources rich{&resources};
  RecordingLinks links;
  CVLFrame* root = nullptr;
  CVLRichView* view = nullptr;
};

TEST_F(RichViewTest, ContentThatFitsDoesNotScrollAndLongContentShowsItsEnd) {
  view->SetTextW(u"abc", false);
  EXPECT_EQ(view->ContentHeight(), 17);
  EXPECT_EQ(view->ScrollRange(), 0);

  // 60 characters at 16 a row: four rows, 68 pixels in a 50-pixel view.
  view->SetTextW(std::u16string(60, u'x').c_str(), false);
  ASSERT_EQ(view->Document().paragraphs[0].rows.size(), 4u);
  EXPECT_EQ(view->ScrollRange(), 18);
  EXPECT_EQ(view->ScrollPosition(), 18);
  PiecePainter painter = DrawView();
  ASSERT_FALSE(painter.texts.empty());
  EXPECT_EQ(painter.texts.back().units, std::u16string(12, u'x'));
  EXPECT_EQ(painter.texts.back().rect.bottom, 60);

  view->SetCurPage(0);
  painter = DrawView();
  ASSERT_EQ(painter.texts.size(), 2u);           // the third row is cut by the bottom edge
  EXPECT_EQ(painter.texts[0].rect.top, 10 + 5);  // 12-pixel text on a 17-pixel row
  view->Scroll(-1000);
  EXPECT_EQ(view->ScrollPosition(), 0);
  view->OnMouseWheel(0, 50, 30, -240);
  EXPECT_EQ(view->ScrollPosition(), 0) << "without a bar the wheel does not scroll";
  EXPECT_EQ(owner.Only("onmousewheel").size(), 1u);
}

TEST_F(RichViewTest, VerticalTextMarginDoesNotHideTheLastRow) {
  view->SetTextMargins(0, 10);
  view->SetTextW(std::u16string(60, u'x').c_str(), false);
  EXPECT_EQ(view->VisibleHeight(), 40);
  const PiecePainter painter = DrawView();
  ASSERT_FALSE(painter.texts.empty());
  EXPECT_EQ(painter.texts.back().units, std::u16string(12, u'x'));
  EXPECT_LE(painter.texts.back().rect.bottom, 60);
}

TEST_F(RichViewTest, NarrowViewShowsNothingUntilItWidens) {
  view->SetTextW(u"hello", false);
  view->SetSize(1, 50, false, false);
  view->UpdateLayout();
  EXPECT_TRUE(DrawView().texts.empty());
  EXPECT_EQ(view->Document().paragraphs.size(), 1u);
  view->SetSize(100, 50, false, false);
  view->UpdateLayout();
  ASSERT_EQ(DrawView().texts.size(), 1u);
}

TEST_F(RichViewTest, OnlyTheLastRowOfACentredParagraphIsCentred) {
  view->SetTextW((u"<p align=center>" + std::u16string(36, u'c')).c_str(), false);
  const PiecePainter painter = DrawView();
  ASSERT_EQ(painter.texts.size(), 3u);
  EXPECT_EQ(painter.texts[0].rect.left, 10);
  EXPECT_EQ(painter.texts[1].rect.left, 10);
  EXPECT_EQ(painter.texts[2].rect.left, 10 + (100 - 4 * 6) / 2);
}

TEST_F(RichViewTest, AutomaticHeightUsesTheMinimumOnlyForSetText) {
  view->SetAutoHeight(true);
  view->SetMinHeight(40);
  view->SetTextW(u"", false);
  EXPECT_EQ(view->Height(), 40);
  view->AddText(u"abc");
  EXPECT_EQ(view->Height(), 17 + 2);  // content + 2, below the minimum
  view->AddText(std::u16string(40, u'y').c_str());
  EXPECT_EQ(view->Height(), 3 * 17 + 2);
  EXPECT_EQ(view->ScrollRange(), 0);
}

TEST_F(RichViewTest, AddTextReportsTheChangeAndShowsTheEndEvenWhenNothingIsAppended) {
  owner.withArgs = true;
  view->SetTextW(std::u16string(60, u'x').c_str(), false);  // four rows in a 50-pixel view
  view->SetCurPage(0);
  owner.events.clear();
  view->AddText(u"<b>z</b>");
  EXPECT_EQ(owner.Only("onchange"), (std::vector<std::string>{"view:onchange(68)"}));
  EXPECT_EQ(view->ScrollPosition(), view->ScrollRange());
  // Past the text's limit nothing is appended; the report and the layout
  // still happen.
  view->SetCurPage(0);
  const std::u16string tooLong(VL3D::UI::CVLTextBuffer::kMaxLength, u'y');
  view->AddText(tooLong.c_str());
  view->AddText(nullptr);
  EXPECT_EQ(view->Text().Length(), 68);
  EXPECT_EQ(owner.Only("onchange"),
            (std::vector<std::string>{"view:onchange(68)", "view:onchange(68)", "view:onchange(68)"}));
  EXPECT_EQ(view->ScrollPosition(), view->ScrollRange());
}

// Lines appended one by one are parsed and laid out alone: each costs the
// text elements it brings, not the whole text's again, and the view shows
// what a parse of the whole text shows. Text that ended inside a run of text
// is parsed whole, as it would join the run appended after it.
TEST_F(RichViewTest, AppendedLinesAreParsedAloneAndShowAsTheWholeText) {
  view->SetTextW(u"", false);
  std::u16string whole;
  for (int i = 0; i < 40; ++i) {
    const std::u16string line = u"<p><b>" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                u"</b> a longer line of text</p>";
    const int before = rich.fontsAcquired;
    view->AddText(line.c_str());
    EXPECT_EQ(rich.fontsAcquired - before, 2) << i;
    whole += line;
  }
  const int before = rich.fontsAcquired;
  view->AddText(u"open");
  view->AddText(u" run");
  EXPECT_EQ(rich.fontsAcquired - before, 1 + 81) << "the second part is parsed with the whole text";
  whole += u"open run";
  EXPECT_EQ(view->ScrollPosition(), view->ScrollRange());
  const PiecePainter appended = DrawView();
  const int32_t appendedHeight = view->ContentHeight();

  view->SetTextW(whole.c_str(), false);
  const PiecePainter parsed = DrawView();
  EXPECT_EQ(view->ContentHeight(), appendedHeight);
  ASSERT_EQ(appended.texts.size(), parsed.texts.size());
  for (size_t i = 0; i < parsed.texts.size(); ++i) {
    EXPECT_EQ(appended.texts[i].units, parsed.texts[i].units) << i;
    EXPECT_EQ(RectText(appended.texts[i].rect), RectText(parsed.texts[i].rect)) << i;
  }
}

TEST_F(RichViewTest, HoverPaintsTheLinkAndLeavingOrReparsingRestoresIt) {
  view->SetCursorType(3);
  view->SetTextW(u"<font color=#0000ff>ab<a href=h hotcolor=#ff0000>link</a></font>", false);
  const uint32_t plain = DrawView().texts[1].color;
  // "link" starts 12 pixels in, on the first row.
  view->OnMouseMove(0, 10 + 14, 20);
  EXPECT_EQ(view->HoveredLink(), 0);
  EXPECT_EQ(view->CursorType(), CVLRichView::kHandCursor);
  PiecePainter painter = DrawView();
  EXPECT_EQ(painter.texts[1].color, 0xFFFF0000u);
  EXPECT_NE(painter.texts[0].color, 0xFFFF0000u);  // text outside the link keeps its colour
  EXPECT_TRUE(painter.fills.empty());              // no hot background was given

  view->OnMouseMove(0, 12, 20);  // over "ab"
  EXPECT_EQ(view->HoveredLink(), -1);
  EXPECT_EQ(view->CursorType(), 3);
  EXPECT_EQ(DrawView().texts[1].color, plain);

  // A new text while a link is hovered leaves it first.
  view->OnMouseMove(0, 24, 20);
  view->SetTextW(u"<a href=h hotbgcolor=#00ff00>x</a>", false);
  EXPECT_EQ(view->HoveredLink(), -1);
  EXPECT_EQ(view->CursorType(), 3);
  view->OnMouseMove(0, 12, 20);
  EXPECT_EQ(DrawView().fills.size(), 1u);
  view->OnMouseLeave(0);
  EXPECT_EQ(view->HoveredLink(), -1);
  EXPECT_TRUE(DrawView().fills.empty());
}

TEST_F(RichViewTest, ClicksHandTheLinkToTheHandler) {
  struct Case {
    const char16_t* markup;
    const char* link;
    const char* extra;
    bool command;
    int32_t group;
  };
  const Case cases[] = {
      {u"<a href='http://a/b' flag=3>go</a>", "http://a/b", "(none)", false, 3},
      {u"<a cmd=run params='1 2'>go</a>", "run", "1 2", true, 0},
      {u"<a cmd=run>go</a>", "run", "(none)", true, 0},
      {u"<a href=h cmd=run params=p>go</a>", "h", "(none)", false, 0},
  };
  for (const Case& c : cases) {
    links.clicks.clear();
    view->SetTextW(c.markup, false);
    view->OnMouseMove(0, 12, 20);
    view->OnLButtonDown(0, 12, 20);
    view->OnLButtonUp(0, 12, 20);
    ASSERT_EQ(links.clicks.size(), 1u) << c.link;
    EXPECT_EQ(links.clicks[0].link, c.link);
    EXPECT_EQ(links.clicks[0].extra, c.extra);
    EXPECT_EQ(links.clicks[0].command, c.command);
    EXPECT_EQ(links.clicks[0].group, c.group);
  }

  links.clicks.clear();
  view->SetTextW(u"<a>go</a> plain", false);
  for (int x : {12, 50}) {
    view->OnMouseMove(0, x, 20);
    view->OnLButtonDown(0, x, 20);
    view->OnLButtonUp(0, x, 20);
  }
  // A release without a press inside the view fires nothing either.
  view->SetTextW(u"<a href=h>go</a>", false);
  view->OnMouseMove(0, 12, 20);
  view->OnLButtonUp(0, 12, 20);
  EXPECT_TRUE(links.clicks.empty());

  view->SetLinkHandler(nullptr);
  view->OnLButtonDown(0, 12, 20);
  EXPECT_EQ(view->OnLButtonUp(0, 12, 20), S_OK);
}

TEST_F(RichViewTest, ImagesAreDrawnCutAndTakeTheirSizeWhenItArrives) {
  view->SetRichResources(nullptr);  // the UI's own textures
  view->SetTextW(u"<img src=pic_20x40.png width=20 height=40><br><img src=pic_8x8.png width=8 height=8>",
                 false);
  // Rows of 45 and 17 pixels in a 50-pixel view, shown from the end: the
  // first image loses its top 7 pixels.
  EXPECT_EQ(view->ScrollPosition(), 12);
  PiecePainter painter = DrawView();
  ASSERT_EQ(painter.images.size(), 2u);
  EXPECT_EQ(painter.images[0], "(0,7,20,40)->(10,10,30,43)");
  EXPECT_EQ(painter.images[1], "(0,0,8,8)->(10,52,18,60)");

  // An image without a size waits for its texture and then lays out again.
  class SlowResources final : public IUiResources {
   public:
    IUiTexture* LoadTexture(const char*, bool) override {
      texture = new FakeTexture("later", 30, 6, 30, 6, &live);
      texture->ready = false;
      return texture;
    }
    VL3D::CVLSpriteFont* GetFont(const char*, int32_t, uint32_t, uint32_t) override { return nullptr; }
    FakeTexture* texture = nullptr;
    int live = 0;
  } slow;
  TestRichResources slowRich{&slow};
  view->SetRichResources(&slowRich);
  view->SetTextW(u"<img src=later>", false);
  ASSERT_NE(slow.texture, nullptr);
  EXPECT_TRUE(DrawView().images.empty());
  slow.texture->ready = true;
  DrawView();  // the size arrives
  EXPECT_TRUE(view->ContentChanged());
  painter = DrawView();
  ASSERT_EQ(painter.images.size(), 1u);
  EXPECT_EQ(painter.images[0], "(0,0,30,6)->(10,21,40,27)");
  view->SetTextW(u"", false);
  EXPECT_EQ(resources.liveTextures, 0);
  EXPECT_EQ(slow.live, 0);
}

TEST_F(RichViewTest, AnimatedPicturesGetAnAdvancingTime) {
  view->SetRichResources(nullptr);
  view->SetTextW(u"<img src=anim_8x8.gif width=8 height=8>", false);
  PiecePainter painter;
  for (int frame = 0; frame < 3; ++frame) view->Draw(painter, 0.25f);
  EXPECT_EQ(painter.imageTimes, (std::vector<float>{0.25f, 0.5f, 0.75f}));
}

TEST_F(RichViewTest, WithoutAFontLookThereIsNothingToShow) {
  auto* bare = new CVLRichView(&host);
  bare->SetRichResources(&rich);
  Place(bare, "bare", root, {150, 10, 250, 60});
  bare->PrepareResources(&resources);
  bare->SetTextW(u"abc<br><img src=pic_8x8.png width=8 height=8>", false);
  EXPECT_TRUE(bare->Document().paragraphs.empty());
  EXPECT_EQ(bare->ContentHeight(), 0);
  bare->SetFont(kStateNormal, "face", 12, false, 400, 0xFF000000u, false);
  bare->SetTextW(u"abc", false);
  EXPECT_EQ(bare->Document().paragraphs.size(), 1u);
}

// Focused, the view is a text field: the keys go to the UI, not the scene.
TEST_F(RichViewTest, AFocusedViewTakesTheKeyboard) {
  EXPECT_EQ(root->FindKeyboardTarget(), nullptr);
  root->SetFocusChild(view, true);
  EXPECT_EQ(root->FindKeyboardTarget(), view);
  root->SetFocusChild(nullptr, true);
  EXPECT_EQ(root->FindKeyboardTarget(), nullptr);
}

}  // namespace

TEST_F(RichViewTest, AScrollBarAppearsWhenTheContentOverflowsAndMovesTheRows) {
  auto* barStyle = new CVLScrollBar(&host);
  barStyle->SetName("bar");
  barStyle->SetSize(10, 50, false, false);
  owner.styles["bar"] = barStyle;
  owner.withArgs = true;
  auto* barred = new CVLRichView(&host);
  barred->SetRichResources(&rich);
  barred->SetFont(kStateNormal, "face", 12, false, 400, 0xFF000000u, false);
  Place(barred, "barred", root, {150, 10, 250, 60});  // 100 x 50
  barred->SetScrollBarStyle("bar");
  barred->PrepareResources(&resources);
  ASSERT_NE(barred->ScrollBar(), nullptr);

  barred->SetTextW(u"abc", false);
  EXPECT_FALSE(barred->BarShown());
  EXPECT_EQ(barred->AvailableWidth(), 100);

  // 60 characters: 16 a row would need 68 pixels, so the bar takes 10 and
  // the rows hold 15.
  barred->SetTextW(std::u16string(60, u'x').c_str(), false);
  EXPECT_TRUE(barred->BarShown());
  EXPECT_EQ(barred->AvailableWidth(), 90);
  EXPECT_EQ(barred->Document().paragraphs[0].rows[0].pieces[0].last, 14);
  EXPECT_EQ(RectText(barred->ScrollBar()->WindowRect()), "(240,10,250,60)");
  EXPECT_EQ(barred->ScrollBar()->Model().PageCount(), barred->ScrollRange() + 1);
  EXPECT_EQ(barred->ScrollBar()->Model().Position(), barred->ScrollRange());

  owner.events.clear();
  barred->ScrollBar()->Model().SetCurPage(3);  // the bar's own arrows or thumb
  EXPECT_EQ(barred->ScrollPosition(), 3);
  EXPECT_EQ(owner.Only("onscroll").back(), "barred:onscroll(3)");
  // A notch moves the bar's step (-delta / 120, truncated); then the event.
  owner.events.clear();
  barred->OnMouseWheel(0, 200, 30, 239);
  EXPECT_EQ(barred->ScrollPosition(), 2);
  EXPECT_EQ(owner.Only("onscroll").size(), 2u);  // the bar's and the view's
  EXPECT_EQ(owner.events.back().rfind("barred:onmousewheel", 0), 0u) << owner.events.back();
  barred->ScrollBar()->Model().SetStep(4);
  barred->OnMouseWheel(0, 200, 30, -240);
  EXPECT_EQ(barred->ScrollPosition(), 10);
  barred->OnMouseWheel(0, 200, 30, 360);
  EXPECT_EQ(barred->ScrollPosition(), 0);
  EXPECT_EQ(barred->ScrollBar()->Model().Position(), 0);
  barred->OnLButtonDown(0, 245, 30);
  EXPECT_EQ(barred->ScrollBar()->VisualStateValue(), kStatePressed);
  barred->OnLButtonUp(0, 245, 30);

  PiecePainter painter;
  barred->Draw(painter, 0.0f);
  for (const auto& text : painter.texts) EXPECT_LE(text.rect.right, 240);

  // Content that fits again hides the bar and gives the width back.
  barred->SetTextW(u"short", false);
  EXPECT_FALSE(barred->BarShown());
  EXPECT_EQ(barred->AvailableWidth(), 100);
  host.Destroy(barred);
  host.Destroy(barStyle);
}
