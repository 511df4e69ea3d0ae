// Geometry of the base window: size, alignment and offsets in the parent's
// client rectangle, the eight anchor codes, relative placement and naming.
#include <gtest/gtest.h>

#include "tests/engine/ui/window/ui_fixtures.h"

namespace VL3D::UI::testing {
namespace {

// One layout case: client is the parent's rectangle, x and y the offsets, w and h the size, each
// with its own percent flag, and expected the rectangle the child must end up with.
struct LayoutCase {
  const char* what;
  Rect client;
  uint32_t align;
  int32_t x, y, w, h;
  bool xPercent, yPercent, wPercent, hPercent;
  Rect expected;
};

class WindowLayout : public UiTest {};

TEST_F(WindowLayout, SizeAlignmentAndOffsetsInTheParentClientArea) {
  // A negative width is the client width less its magnitude (300 - 10 = 290) and clamps at 0;
  // centring 100 in 300 gives 100 + (300 - 100) / 2 = 200, plus offset 5 is 205; right alignment
  // subtracts the width and a negative offset moves left (400 - 50 - 10 = 340); middle rounds
  // down, 10 + (100 - 21) / 2 = 49, plus 3 is 52; percent offsets take the client size, 100 + 10%
  // of 200 = 120; a centred x of 10 percent counts as 10 pixels, (200 - 100) / 2 + 10 = 60.
  const LayoutCase cases[] = {
      {"width -10 in 300",
       {0, 0, 300, 100},
       kAlignDefault,
       0,
       0,
       -10,
       20,
       false,
       false,
       false,
       false,
       {0, 0, 290, 20}},
      {"width 50%",
       {0, 0, 300, 100},
       kAlignDefault,
       0,
       0,
       50,
       20,
       false,
       false,
       true,
       false,
       {0, 0, 150, 20}},
      {"center +5 in 100..400",
       {100, 0, 400, 100},
       kAlignCenter | kAlignTop,
       5,
       0,
       100,
       20,
       false,
       false,
       false,
       false,
       {205, 0, 305, 20}},
      {"right -10",
       {100, 0, 400, 100},
       kAlignRight | kAlignTop,
       -10,
       0,
       50,
       20,
       false,
       false,
       false,
       false,
       {340, 0, 390, 20}},
      {"middle",
       {0, 10, 300, 110},
       kAlignLeft | kAlignMiddle,
       0,
       3,
       10,
       21,
       false,
       false,
       false,
       false,
       {0, 52, 10, 73}},
      {"bottom -4",
       {0, 10, 300, 110},
       kAlignLeft | kAlignBottom,
       0,
       -4,
       10,
       20,
       false,
       false,
       false,
       false,
       {0, 86, 10, 106}},
      {"percent offsets left/top",
       {100, 100, 300, 300},
       kAlignDefault,
       10,
       25,
       10,
       10,
       true,
       true,
       false,
       false,
       {120, 150, 130, 160}},
      {"percent offset ignored when centred",
       {0, 0, 200, 100},
       kAlignCenter | kAlignTop,
       10,
       0,
       100,
       10,
       true,
       false,
       false,
       false,
       {60, 0, 160, 10}},
      {"negative height percent is a magnitude",
       {0, 0, 200, 100},
       kAlignDefault,
       0,
       0,
       10,
       -50,
       false,
       false,
       false,
       true,
       {0, 0, 10, 50}},
      {"width -500 in 300 is empty",
       {0, 0, 300, 100},
       kAlignDefault,
       0,
       0,
       -500,
       20,
       false,
       false,
       false,
       false,
       {0, 0, 0, 20}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    CVLFrame parent(&host);
    parent.SetPosition(c.client.left, c.client.top, false, false);
    parent.SetSize(c.client.right - c.client.left, c.client.bottom - c.client.top, false, false);
    auto* child = new CVLWnd(&host);
    parent.AddChild(child);
    // The alignment arrives as three words, zero and then each 16-bit half alone, so the case's
    // value must be built up half by half.
    child->SetAlign(0);
    child->SetAlign(c.align & 0xFFFF);
    child->SetAlign(c.align & 0xFFFF0000u);
    child->SetSize(c.w, c.h, c.wPercent, c.hPercent);
    child->SetPosition(c.x, c.y, c.xPercent, c.yPercent);
    EXPECT_EQ(RectText(child->WindowRect()), RectText(c.expected));
  }
}

TEST_F(WindowLayout, EightAnchorCodesPlaceTheTopLeftCornerOnTheTarget) {
  CVLFrame* parent = Frame("P", nullptr, {0, 0, 300, 200});
  CVLWnd* target = Window("T", parent, {50, 60, 150, 90});
  CVLWnd* w = Window("W", parent, {0, 0, 20, 10});
  w->SetAlign(kAlignCenter | kAlignMiddle);  // x = 140, y = 95 from the alignment (plus offsets)
  w->SetOffset(3, 4);
  struct {
    int32_t code;
    int32_t x, y;
  } expected[] = {
      {kAnchorLeft, 53, 99},      {kAnchorTop, 143, 64},         {kAnchorRight, 153, 99},
      {kAnchorBottom, 143, 94},   {kAnchorLeftTop, 53, 64},      {kAnchorLeftBottom, 53, 94},
      {kAnchorRightTop, 153, 64}, {kAnchorRightBottom, 153, 94},
  };
  // The offset (3,4) is added after anchoring, and the axis a code doesn't name keeps its aligned
  // value: Left gives x = 50 + 3 = 53 with y = 95 + 4 = 99, Top gives x = 143 with y = 60 + 4 =
  // 64, and Right and Bottom use the edges 150 and 90.
  for (const auto& e : expected) {
    SCOPED_TRACE(e.code);
    ASSERT_TRUE(w->SetRelative(target, e.code));
    EXPECT_EQ(RectText(w->WindowRect()), RectText({e.x, e.y, e.x + 20, e.y + 10}));
  }
  // The placed window follows its target, and only once in its dependents.
  EXPECT_EQ(target->Dependents().count, 1);
  // SetOffset sets the target's position rather than adding to it: the target moves from x 50 to
  // 60, keeping its width of 100, so its right edge is 160 and the window, still anchored
  // right-bottom, goes to 163.
  target->SetOffset(60, 60);
  EXPECT_EQ(RectText(w->WindowRect()), RectText({163, 94, 183, 104}));
  // Letting go returns the window to its aligned place plus offset, (143,99).
  ASSERT_TRUE(w->SetRelative(nullptr, kAnchorNone));
  EXPECT_EQ(target->Dependents().count, 0);
  EXPECT_EQ(RectText(w->WindowRect()), RectText({143, 99, 163, 109}));
  delete parent;
}

// Offsets and sizes reach the layout from hostile layouts and scripts as any
// 32-bit value; every edge comes out within range and in order, with no
// overflow on the way (the sanitizer build checks the arithmetic).
TEST_F(WindowLayout, ExtremeOffsetsAndSizesGiveClampedRectanglesInOrder) {
  constexpr int64_t kRange = int64_t{1} << 28;
  const int32_t values[] = {INT32_MIN, INT32_MIN + 1, -1000000000,   -1,       0,
                            1,         1000000000,    INT32_MAX - 1, INT32_MAX};
  const uint32_t aligns[] = {kAlignDefault, kAlignCenter | kAlignMiddle, kAlignRight | kAlignBottom};
  CVLFrame* parent = Frame("P", nullptr, {0, 0, 300, 200});
  CVLWnd* target = Window("T", parent, {50, 60, 150, 90});
  CVLWnd* w = Window("W", parent, {0, 0, 20, 10});
  auto within = [&](const Rect& r) {
    for (int32_t edge : {r.left, r.top, r.right, r.bottom})
      if (edge < -kRange || edge > kRange) return false;
    return true;
  };
  auto inRange = [&](const Rect& r) { return within(r) && r.left <= r.right && r.top <= r.bottom; };
  for (int32_t big : values) {
    for (uint32_t align : aligns) {
      for (bool percent : {false, true}) {
        SCOPED_TRACE(::testing::Message() << big << " align " << align << (percent ? " %" : ""));
        w->SetRelative(nullptr, kAnchorNone);
        w->SetAlign(align);
        // Zero is swapped for 5 because the setters ignore zero sizes.
        w->SetSize(big == 0 ? 5 : big, big == 0 ? 5 : big, percent, percent);
        w->SetPosition(big, big, percent, percent);
        EXPECT_TRUE(inRange(w->WindowRect())) << RectText(w->WindowRect());
        // The loop counts through the codes from kAnchorLeft to kAnchorRightBottom, so it relies
        // on the eight codes being consecutive.
        for (int32_t code = kAnchorLeft; code <= kAnchorRightBottom; ++code) {
          w->SetRelative(target, code);
          EXPECT_TRUE(inRange(w->WindowRect())) << code << " " << RectText(w->WindowRect());
        }
        target->SetOffset(big, big);  // the dependent follows
        EXPECT_TRUE(inRange(w->WindowRect())) << RectText(w->WindowRect());
        target->SetOffset(50, 60);
        w->MoveTo(big, big);
        EXPECT_TRUE(inRange(w->WindowRect())) << RectText(w->WindowRect());
        w->Resize(big, big);
        EXPECT_TRUE(inRange(w->WindowRect())) << RectText(w->WindowRect());
        w->SetImageInsets(big, big, big, big);
        // Only the range is checked for the inner rectangle, not the order of its edges; the
        // insets are cleared again before the next case.
        EXPECT_TRUE(within(w->InnerRect())) << RectText(w->InnerRect());
        w->SetImageInsets(0, 0, 0, 0);
      }
    }
  }
  delete parent;
}

TEST_F(WindowLayout, RelativePlacementRefusesItselfStrangersUnknownCodesAndEveryLoop) {
  CVLFrame* parent = Frame("P", nullptr, {0, 0, 300, 200});
  CVLFrame* other = Frame("O", nullptr, {0, 0, 300, 200});
  CVLWnd* a = Window("A", parent, {0, 0, 10, 10});
  CVLWnd* b = Window("B", parent, {0, 0, 10, 10});
  CVLWnd* c = Window("C", parent, {0, 0, 10, 10});
  CVLWnd* stranger = Window("S", other, {0, 0, 10, 10});
  // Refused in turn: the window itself, a null target with a real code, a window under another
  // parent, and the unknown code 9.
  EXPECT_FALSE(a->SetRelative(a, kAnchorRight));
  EXPECT_FALSE(a->SetRelative(nullptr, kAnchorRight));
  EXPECT_FALSE(a->SetRelative(stranger, kAnchorRight));
  EXPECT_FALSE(a->SetRelative(b, 9));
  ASSERT_TRUE(b->SetRelative(a, kAnchorRight));
  ASSERT_TRUE(c->SetRelative(b, kAnchorRight));
  // Loops are refused whether or not the window registers with its target,
  // and a window without dependents of its own cannot slip one in.
  EXPECT_FALSE(a->SetRelative(b, kAnchorRight));
  EXPECT_FALSE(a->SetRelative(c, kAnchorRight, false));
  EXPECT_EQ(a->AnchorTarget(), nullptr);
  // The chain lays out end to end.
  a->SetOffset(5, 0);
  EXPECT_EQ(c->WindowRect().left, 25);

  // A destroyed target lets its dependents go; a destroyed dependent leaves
  // its target's list.
  host.Destroy(b);
  EXPECT_EQ(c->AnchorTarget(), nullptr);
  host.Destroy(c);
  EXPECT_EQ(a->Dependents().count, 0);
  delete parent;
  delete other;
}

TEST_F(WindowLayout, SettersIgnoreZeroSizesAndAlignmentWordsReplaceTheirHalves) {
  CVLWnd w(&host);
  w.SetSize(40, 20, false, false);
  // A zero in either value drops the whole call: the width stays 40 even though 10 was asked for.
  w.SetSize(10, 0, false, false);
  w.SetWidth(0);
  w.SetHeight(0);
  EXPECT_EQ(RectText(w.WindowRect()), "(0,0,40,20)");

  struct {
    uint32_t before, word, after;
  } aligns[] = {
      {0x10001, 0x2, 0x10002},     {0x10001, 0x40000, 0x40001}, {0x10001, 0x20004, 0x20004},
      {0x40004, 0x10001, 0x10001}, {0x20002, 0, 0x1},
  };
  // Each nonzero 16-bit half of the word replaces that half and a zero half keeps the old one, so
  // 0x10001 with 0x2 gives 0x10002; a word of 0 resets to 0x1.
  for (const auto& a : aligns) EXPECT_EQ(ApplyAlign(a.before, a.word), a.after) << std::hex << a.word;
}

TEST_F(WindowLayout, NamesWithDollarTakeTheParentsName) {
  CVLWnd parent(&host);
  parent.SetName("Main");
  CVLWnd w(&host);
  // "$parent" is replaced by the parent's name, while "$" before anything else is just dropped;
  // without a parent the name is kept as written.
  w.SetName("$parentButton", &parent);
  EXPECT_STREQ(w.Name(), "MainButton");
  w.SetName("$Ok", &parent);
  EXPECT_STREQ(w.Name(), "Ok");
  w.SetName("$parentButton");
  EXPECT_STREQ(w.Name(), "$parentButton");
  // A null name keeps the old one; names keep 63 characters and tags 127, while a null tag clears
  // the tag to null.
  w.SetName(nullptr);
  EXPECT_STREQ(w.Name(), "$parentButton");
  std::string longName(100, 'n');
  w.SetName(longName.c_str());
  EXPECT_EQ(std::string(w.Name()), longName.substr(0, 63));
  w.SetTag(std::string(300, 't').c_str());
  EXPECT_EQ(std::string(w.Tag()).size(), 127u);
  w.SetTag(nullptr);
  EXPECT_EQ(w.Tag(), nullptr);
}

TEST_F(WindowLayout, ResizeRaisesOnResizeExceptForStyles) {
  owner.withArgs = true;
  CVLWnd w(&host);
  w.SetName("W");
  w.SetSize(40, 20, false, false);
  w.SetStyle(true);
  w.SetSize(50, 20, false, false);
  w.SetStyle(false);
  w.SetSize(60, 30, false, false);
  w.SetOffset(5, 5);  // moved, not resized
  // The arguments are new width and height, then old ones, so the first resize from nothing gives
  // (40,20,0,0); the styled resize to 50 by 20 raised nothing but still took effect, since the
  // next event reports 50 by 20 as the old size.
  EXPECT_EQ(owner.Only("onresize"),
            (std::vector<std::string>{"W:onresize(40,20,0,0)", "W:onresize(60,30,50,20)"}));
}

}  // namespace
}  // namespace VL3D::UI::testing
