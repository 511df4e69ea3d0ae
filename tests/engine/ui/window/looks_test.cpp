// Looks: image placement by mode and alignment, the nine-part background,
// look selection, text effects, style copies and lazy preparation.
#include <gtest/gtest.h>

#include "engine/ui/looks/state_look.h"
#include "tests/engine/ui/window/ui_fixtures.h"

namespace VL3D::UI::testing {
namespace {

class Looks : public UiTest {
 protected:
  // Clears the shared recorder first so the result holds only this draw's image calls followed by
  // its text calls, both at a zero time step.
  std::vector<std::string> DrawOnce(CVLWnd& w) {
    painter.calls.clear();
    w.Draw(painter, 0.0f);
    w.DrawText(painter, 0.0f);
    return painter.calls;
  }
  RecordingPainter painter;
};

// The expected calls follow from a 100 x 40 target. Centred 16 x 16 sits at ((100-16)/2,
// (40-16)/2) = (42,12), and right-bottom at (100-16, 40-16) = (84,24). A 200 x 100 size fitted
// down scales by min(100/200, 40/100) = 0.4 to 80 x 40. Stretchfit grows 20 x 10 by min(5, 4) = 4
// to 80 x 40, centred at x 10. Horizontal keeps the 10-pixel height at (40-10)/2 = 15, and
// vertical keeps the 10-pixel width at the right.
TEST_F(Looks, ImageModesPlaceTheSourceByAlignmentAndSize) {
  struct Case {
    const char* what;
    int32_t mode;
    uint32_t align;
    Rect source;
    Rect size;  // empty: none
    std::string call;
  } cases[] = {
      {"notset centred unscaled",
       kModeNotSet,
       kAlignCenter | kAlignMiddle,
       {0, 0, 16, 16},
       {},
       "sprite (0,0,16,16) at (42,12) color FFFFFFFF"},
      {"notset right bottom",
       kModeNotSet,
       kAlignRight | kAlignBottom,
       {4, 4, 20, 20},
       {},
       "sprite (4,4,20,20) at (84,24) color FFFFFFFF"},
      {"notset size fitted down",
       kModeNotSet,
       kAlignDefault,
       {0, 0, 20, 10},
       {0, 0, 200, 100},
       "stretch (0,0,20,10) to (0,0,80,40) color FFFFFFFF"},
      {"stretch",
       kModeStretch,
       kAlignDefault,
       {0, 0, 8, 8},
       {},
       "stretch (0,0,8,8) to (0,0,100,40) color FFFFFFFF"},
      {"tile as stretch",
       kModeTile,
       kAlignCenter,
       {0, 0, 8, 8},
       {},
       "stretch (0,0,8,8) to (0,0,100,40) color FFFFFFFF"},
      {"horizontal middle",
       kModeHorizontal,
       kAlignMiddle,
       {0, 0, 8, 10},
       {},
       "stretch (0,0,8,10) to (0,15,100,25) color FFFFFFFF"},
      {"vertical right",
       kModeVertical,
       kAlignRight,
       {0, 0, 10, 8},
       {},
       "stretch (0,0,10,8) to (90,0,100,40) color FFFFFFFF"},
      {"stretchfit grows",
       kModeStretchFit,
       kAlignCenter | kAlignMiddle,
       {0, 0, 20, 10},
       {},
       "stretch (0,0,20,10) to (10,0,90,40) color FFFFFFFF"},
      {"stretchfit of an empty source draws nothing", kModeStretchFit, kAlignDefault, {0, 0, 20, 0}, {}, ""},
      {"unknown mode as stretch",
       9,
       kAlignDefault,
       {0, 0, 8, 8},
       {},
       "stretch (0,0,8,8) to (0,0,100,40) color FFFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVLImageLayer layer;
    layer.SetPath("ui\\img_64x64.png");
    layer.Reload(&resources);
    layer.mode = c.mode;
    layer.align = c.align;
    layer.SetSource(c.source);
    // A zero right edge marks a case with no size rectangle, so the layer is drawn with nullptr
    // instead.
    bool hasSize = c.size.right != 0;
    painter.calls.clear();
    DrawLayer(painter, layer, {0, 0, 100, 40}, hasSize ? &c.size : nullptr, 1.0f);
    // An empty expected call means nothing may be drawn, as for the stretchfit of a source with
    // zero height.
    EXPECT_EQ(painter.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
  }
  // A foreground's size rectangle in a square: 200x100 drawn 100x50; a
  // 20x10 stretchfit grows to 100x50.
  CVLImageLayer layer;
  layer.SetPath("ui\\img_64x64.png");
  layer.Reload(&resources);
  layer.SetSource({0, 0, 200, 100});
  painter.calls.clear();
  // Fitting 200 x 100 into the 100 x 100 square scales by min(0.5, 1) = 0.5 to 100 x 50. The 20 x
  // 10 stretchfit below scales by min(5, 10) = 5 to the same 100 x 50.
  DrawLayer(painter, layer, {0, 0, 100, 100}, &layer.size, 1.0f);
  layer.mode = kModeStretchFit;
  layer.SetSource({0, 0, 20, 10});
  DrawLayer(painter, layer, {0, 0, 100, 100}, &layer.size, 1.0f);
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"stretch (0,0,200,100) to (0,0,100,50) color FFFFFFFF",
                                                     "stretch (0,0,20,10) to (0,0,100,50) color FFFFFFFF"}));
}

TEST_F(Looks, SourceRectanglesAreConvertedToPaddedTexturePixelsOnce) {
  // With padded surfaces the 48 x 24 picture sits on a 64 x 32 surface, and SetSource turns the
  // given rectangle into surface pixels while size keeps the rectangle as given.
  resources.padSurfaces = true;
  CVLImageLayer layer;
  layer.SetPath("ui\\odd_48x24.png");  // surface 64 x 32
  layer.Reload(&resources);
  layer.SetSource({0, 0, 48, 24});
  EXPECT_EQ(RectText(layer.source), "(0,0,64,32)");
  EXPECT_EQ(RectText(layer.size), "(0,0,48,24)");
  ASSERT_TRUE(layer.Ready());
  EXPECT_EQ(RectText(layer.source), "(0,0,64,32)");
  // A reload and a copy fit the rectangle as given, not the fitted one again.
  ASSERT_TRUE(layer.Reload(&resources));
  ASSERT_TRUE(layer.Ready());
  EXPECT_EQ(RectText(layer.source), "(0,0,64,32)");
  std::unique_ptr<CVLImageLayer> copy = layer.Copy();
  ASSERT_TRUE(copy->Reload(&resources));
  ASSERT_TRUE(copy->Ready());
  EXPECT_EQ(RectText(copy->source), "(0,0,64,32)");
  EXPECT_EQ(RectText(copy->size), "(0,0,48,24)");
}

// Layouts and scripts may give any 32-bit inset or source value: they are
// held to the coordinate range, so the nine parts' sums cannot overflow.
TEST_F(Looks, HugeInsetsAndSourcesDrawWithoutOverflow) {
  // The clamp limit is 2^28 = 268435456, the value the source rectangle below is held to on both
  // sides.
  constexpr int32_t kLimit = 1 << 28;
  CVLWnd* w = Window("W", nullptr, {10, 20, 110, 50});
  // The third argument is the right inset, as the style test below also shows (1,2,3,4 gives
  // InsetRight 3). INT32_MIN clamps there to -kLimit.
  w->SetImageInsets(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX);
  EXPECT_EQ(w->InsetTop(), kLimit);
  EXPECT_EQ(w->InsetRight(), -kLimit);
  w->SetBG(kStateNormal, "ui\\panel_32x32.png", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, kModeNotSet, 0,
           0, 0xFFFFFFFF);
  EXPECT_EQ(RectText(w->Look(kStateNormal)->background->source),
            "(-268435456,-268435456,268435456,268435456)");
  // Neither draw has an expected call list: the test holds as long as both nine-part draws finish
  // with the clamped values.
  w->PrepareResources(&resources);
  DrawOnce(*w);
  w->SetImageInsets(0, INT32_MAX, 0, INT32_MIN);
  DrawOnce(*w);
  delete w;
}

// The window is 100 x 30 at (10,20) with 4-pixel insets. The centre is drawn first, then the left,
// top, right and bottom edges stretched, then the four corners clockwise from top-left as unscaled
// sprites.
TEST_F(Looks, NinePartBackgroundDrawsCentreEdgesAndCornersInOrder) {
  CVLWnd* w = Window("W", nullptr, {10, 20, 110, 50});
  w->SetImageInsets(4, 4, 4, 4);
  w->SetBG(kStateNormal, "ui\\panel_32x32.png", {0, 0, 32, 32}, kModeStretch, 0, 0, 0xFFFFFFFF);
  w->PrepareResources(&resources);
  EXPECT_EQ(DrawOnce(*w), (std::vector<std::string>{
                              "stretch (4,4,28,28) to (14,24,106,46) color FFFFFFFF",  // 92 x 22 centre
                              "stretch (0,4,4,28) to (10,24,14,46) color FFFFFFFF",
                              "stretch (4,0,28,4) to (14,20,106,24) color FFFFFFFF",
                              "stretch (28,4,32,28) to (106,24,110,46) color FFFFFFFF",
                              "stretch (4,28,28,32) to (14,46,106,50) color FFFFFFFF",
                              "sprite (0,0,4,4) at (10,20) color FFFFFFFF",
                              "sprite (28,0,32,4) at (106,20) color FFFFFFFF",
                              "sprite (28,28,32,32) at (106,46) color FFFFFFFF",
                              "sprite (0,28,4,32) at (10,46) color FFFFFFFF",
                          }));
  // Without insets only the centre: the whole window from the whole source.
  w->SetImageInsets(0, 0, 0, 0);
  // Zero insets leave only the centre, and it spans the whole source and the whole window.
  EXPECT_EQ(DrawOnce(*w), (std::vector<std::string>{"stretch (0,0,32,32) to (10,20,110,50) color FFFFFFFF"}));
  delete w;
}

// The hover look sets only a foreground, so the background and the font still come from the normal
// look. Without a border the text reports a black outline of width 0.
TEST_F(Looks, EachLayerAndTheFontFallBackToTheNormalLookSeparately) {
  auto* w = new TextWindow(&host);
  Place(w, "W", nullptr, {0, 0, 100, 40});
  w->SetBG(kStateNormal, "ui\\normal_bg_8x8.png", {0, 0, 8, 8}, kModeStretch, 0, 0, 0xFFFFFFFF);
  w->SetFG(kStateNormal, "ui\\normal_fg_8x8.png", {0, 0, 8, 8}, kModeNotSet, kAlignLeft, kAlignTop,
           0xFFFFFFFF);
  w->SetFG(kStateHover, "ui\\hover_fg_4x4.png", {0, 0, 4, 4}, kModeNotSet, kAlignLeft, kAlignTop, 0xFF00FF00);
  w->SetFont(kStateNormal, "face", 12, false, 400, 0xFFFFFF00, false);
  w->SetTextA("hi", false);
  w->PrepareResources(&resources);
  w->SetVisualState(kStateHover);
  EXPECT_EQ(DrawOnce(*w), (std::vector<std::string>{
                              "stretch (0,0,8,8) to (0,0,100,40) color FFFFFFFF",
                              "sprite (0,0,4,4) at (0,0) color FF00FF00",
                              "text 2 in (0,0,100,40) format 0 color FFFFFF00 outline FF000000 width 0",
                          }));
  // The disabled state has no look at all: everything from the normal look.
  w->SetVisualState(kStateDisabled);
  // Index 1 is the foreground, since the background is always drawn first.
  EXPECT_EQ(DrawOnce(*w)[1], "sprite (0,0,8,8) at (0,0) color FFFFFFFF");
  delete w;
}

// The effective alpha is 0.5 x 0.5 = 0.25, which shows as 0x3F in the alpha byte of the text,
// outline and shadow colours. The expected rectangle matches margins 3 and 2 taken off the right
// and bottom and the whole rectangle moved by the pressed offset 1: 10+1 = 11, 110-3+1 = 108,
// 40-2+1 = 39.
TEST_F(Looks, TextEffectsMarginsPressedOffsetAndAlpha) {
  // A root keeps an effective alpha of 1; its children multiply down.
  CVLFrame* root = Frame("R", nullptr, {0, 0, 200, 100});
  CVLFrame* parent = Frame("P", root, {0, 0, 200, 100});
  auto* w = new TextWindow(&host);
  Place(w, "W", parent, {10, 10, 110, 40});
  w->SetFont(kStateNormal, "face", 12, false, 400, 0xFFFFFFFF, false);
  w->SetTextA("abc", false);
  w->SetTextAlign(kAlignRight | kAlignBottom);
  w->SetTextFlags(1);
  w->SetTextMargins(3, 2);
  w->SetPressedOffset(1);
  root->PrepareResources(&resources);
  parent->SetAlpha(0.5f);
  w->SetAlpha(0.5f);
  // Both windows step their fade by zero time, parent first, before EffectiveAlpha is read.
  parent->StepFade(0.0f);
  w->StepFade(0.0f);
  EXPECT_FLOAT_EQ(w->EffectiveAlpha(), 0.25f);

  w->SetFontBorder(kStateNormal, 0x00FF0000, 2);
  w->SetVisualState(kStatePressed);
  painter.calls.clear();
  w->DrawWindowText(painter);
  // Once a shadow is set the second draw reports a shadowed call in place of the outlined one.
  w->SetFontShadow(kStateNormal, 0x000000FF, 1, 2);
  w->DrawWindowText(painter);
  EXPECT_EQ(painter.calls,
            (std::vector<std::string>{
                "text 3 in (11,11,108,39) format 2000A color 3FFFFFFF outline 3FFF0000 width 2",
                "shadowed 3 in (11,11,108,39) format 2000A color 3FFFFFFF shadow 3F0000FF by (1,2)",
            }));
  delete root;
}

TEST_F(Looks, StyleCopiesAreDeepAndPreparationDropsLayersThatCannotLoad) {
  CVLWnd* style = Window("Style", nullptr, {0, 0, 10, 10});
  style->SetBG(kStateNormal, "ui\\style_bg_8x8.png", {0, 0, 8, 8}, kModeStretch, 0, 0, 0xFFFFFFFF);
  style->SetFG(kStateHover, "ui\\missing_8x8.png", {0, 0, 8, 8}, kModeStretch, 0, 0, 0xFFFFFFFF);
  style->SetImageInsets(1, 2, 3, 4);
  style->SetFade(0.25f, 0.5f);
  owner.styles["Style"] = style;

  CVLWnd* w = Window("W", nullptr, {0, 0, 50, 50});
  w->SetFG(kStatePressed, "ui\\own_fg_8x8.png", {0, 0, 8, 8}, kModeStretch, 0, 0, 0xFFFFFFFF);
  // Marked prepared beforehand so the check below shows that ApplyStyle clears the flag.
  w->SetResourcesPrepared(true);
  w->ApplyStyle("Style");
  // An unknown style changes nothing; the values copied from Style stay, such as InsetRight 3 and
  // the fade-out time 0.5.
  w->ApplyStyle("NoSuchStyle");
  EXPECT_FALSE(w->ResourcesPrepared());
  EXPECT_EQ(w->InsetRight(), 3);
  EXPECT_FLOAT_EQ(w->FadeOutTime(), 0.5f);
  ASSERT_NE(w->Look(kStateNormal), nullptr);
  // The copy is deep: the window gets its own background layer, and it has no texture until the
  // window is prepared.
  EXPECT_NE(w->Look(kStateNormal)->background.get(), style->Look(kStateNormal)->background.get());
  EXPECT_EQ(w->Look(kStateNormal)->background->texture, nullptr);
  EXPECT_TRUE(w->Look(kStatePressed)->foreground);  // a state the style lacks keeps its own look

  w->PrepareResources(&resources);
  EXPECT_NE(w->Look(kStateNormal)->background->texture, nullptr);
  // A layer whose picture cannot load is dropped during preparation instead of being kept without
  // a texture.
  EXPECT_FALSE(w->Look(kStateHover)->foreground);  // could not load
  EXPECT_EQ(w->Fade(), kFadingIn);

  int32_t width = 0, height = 0;
  w->GetLayerSize(kStateNormal, true, width, height);
  // Packs width and height into one value: 8 x 100 + 8 = 808 for the 8 x 8 normal background.
  EXPECT_EQ(width * 100 + height, 808);
  delete w;
  delete style;
  // Deleting both windows must release every texture they loaded, including the style's and the
  // copy's.
  EXPECT_EQ(resources.liveTextures, 0);
}

}  // namespace
}  // namespace VL3D::UI::testing
