// Sliders and progress bars as windows: dragging, positions and their
// events, clamping, empty ranges, and the fill of a progress bar's
// foreground.
#include <gtest/gtest.h>

#include "engine/ui/looks/state_look.h"
#include "engine/ui/widgets/simple/progress_bar.h"
#include "engine/ui/widgets/simple/slider.h"
#include "tests/engine/ui/window/ui_fixtures.h"

using namespace VL3D::UI;
using namespace VL3D::UI::testing;

namespace {

// Every test gets a 400x300 root frame whose events the owner records, and each widget is made as
// a child of it.
class RangeWidgetTest : public UiTest {
 public:
  RangeWidgetTest() {
    // With arguments on, each recorded event carries its value, as in "s:onchange(25)".
    owner.withArgs = true;
    root = Frame("root", nullptr, {0, 0, 400, 300});
    root->UpdateLayout();
  }
  // Destroying root also frees the widgets Make placed under it, so the tests never delete them
  // one by one.
  ~RangeWidgetTest() override { host.Destroy(root); }

  template <typename Window>
  Window* Make(const char* name, Rect rect) {
    auto* window = new Window(&host);
    Place(window, name, root, rect);
    window->UpdateLayout();
    return window;
  }

  CVLFrame* root = nullptr;
};

}  // namespace

TEST_F(RangeWidgetTest, DraggingASliderSetsThePositionUnderTheMouse) {
  // x 150 is 50 pixels into the 200 inner pixels, a quarter of the way along, which gives position
  // 25 of 100.
  auto* slider = Make<CVLSlider>("s", {100, 10, 300, 30});  // inner width 200
  slider->OnMouseMove(0, 150, 20);                          // not pressed: nothing
  // The press at the left edge sets position 0, the same as before, so no event is raised.
  slider->OnLButtonDown(0, 100, 20);
  slider->OnMouseMove(0, 150, 20);
  slider->OnMouseMove(0, 150, 20);  // the same spot: nothing more
  EXPECT_EQ(slider->Range().position, 25);
  slider->OnMouseMove(0, 350, 20);  // past the right edge: the maximum, silently
  EXPECT_EQ(slider->Range().position, 100);
  slider->OnMouseMove(0, 50, 20);
  EXPECT_EQ(slider->Range().position, 0);
  // Only the move that lands inside the slider is announced; the clamped positions 100 and 0 are
  // set without events.
  EXPECT_EQ(owner.Only("onchange"), (std::vector<std::string>{"s:onchange(25)"}));
  EXPECT_EQ(root->FocusedChild(), slider);
}

TEST_F(RangeWidgetTest, SliderAndProgressPositionsAndRanges) {
  auto* slider = Make<CVLSlider>("s", {0, 0, 100, 10});
  // Unlike a bar, a slider refuses 101 and -1 outright instead of clamping them; the second
  // SetPos(40) raises nothing because the value does not change.
  slider->SetPos(101);  // outside: nothing
  slider->SetPos(-1);
  slider->SetPos(40);
  slider->SetPos(40);
  // Rescaling keeps the same share of the range, 40/100 = 20/50, and announces the new value.
  slider->SetRange(0, 50);  // 40 -> 20
  slider->SetRange(5, 5);   // not a range: nothing
  EXPECT_EQ(slider->Range().position, 20);
  EXPECT_EQ(slider->Range().maximum, 50);

  auto* bar = Make<CVLProgressBar>("p", {0, 20, 100, 30});
  // A bar clamps: 150 becomes 100, the repeat is silent, -5 becomes 0, and after the range becomes
  // 0..10, 100 becomes 10.
  bar->SetPos(150);
  bar->SetPos(150);
  bar->SetPos(-5);
  bar->SetRange(0, 10);  // rescaled silently
  bar->SetPos(100);
  EXPECT_EQ(owner.Only("onchange"), (std::vector<std::string>{"s:onchange(40)", "s:onchange(20)"}));
  // Bars report through onselchange, sliders through onchange.
  EXPECT_EQ(owner.Only("onselchange"),
            (std::vector<std::string>{"p:onselchange(100)", "p:onselchange(0)", "p:onselchange(10)"}));

  // Ranges a layout stores as given, empty or inverted, never divide by zero.
  slider->MutableRange() = {7, 7, 7};
  // Writing the range directly skips the checks SetRange and SetPos make, so dragging and drawing
  // must cope with empty and inverted ranges by themselves.
  bar->MutableRange() = {9, 3, 5};
  slider->OnLButtonDown(0, 50, 5);
  slider->OnMouseMove(0, 60, 5);
  RecordingPainter painter;
  slider->Draw(painter, 0.0f);
  bar->Draw(painter, 0.0f);
  // The drag over an empty range leaves the stored position as it was.
  EXPECT_EQ(slider->Range().position, 7);
}

TEST_F(RangeWidgetTest, ProgressForegroundIsRevealedOrSqueezedIntoTheFilledPart) {
  auto* bar = Make<CVLProgressBar>("p", {0, 0, 200, 20});
  bar->SetFG(kStateNormal, "fill_100x20.png", {0, 0, 100, 20}, kModeStretch, 0, 0, 0xFFFFFFFFu);
  bar->PrepareResources(&resources);
  // position is out of 100, inset is the cap width on each side, and whole chooses squeezing the
  // image over revealing part of it.
  struct Case {
    int32_t position, inset;
    bool whole;
    std::vector<std::string> calls;
  };
  // Revealing copies only the share of the 100-pixel image that matches the fill: position 50
  // fills 100 of 200 window pixels from image pixels 0..50. With caps, the body gets the rest: at
  // 100, window 10..190 comes from image 10..90. Squeezing stretches the whole image over the
  // fill, 75 giving 150 pixels.
  const Case cases[] = {
      {0, 0, false, {}},
      {50, 0, false, {"stretch (0,0,50,20) to (0,0,100,20) color FFFFFFFF"}},
      // Caps of 10: the left cap whole, the body to half of its width.
      {50,
       10,
       false,
       {"stretch (0,0,10,20) to (0,0,10,20) color FFFFFFFF",
        "stretch (10,0,50,20) to (10,0,100,20) color FFFFFFFF"}},
      {100,
       10,
       false,
       {"stretch (0,0,10,20) to (0,0,10,20) color FFFFFFFF",
        "stretch (10,0,90,20) to (10,0,190,20) color FFFFFFFF",
        "stretch (90,0,100,20) to (190,0,200,20) color FFFFFFFF"}},
      {75, 0, true, {"stretch (0,0,100,20) to (0,0,150,20) color FFFFFFFF"}},
      {25,
       0,
       true,
       {"stretch (0,0,100,20) to (0,0,100,20) color FFFFFFFF"}},  // never narrower than the image
  };
  for (const Case& c : cases) {
    // Written directly, the position takes effect without clamping and without an event.
    bar->MutableRange().position = c.position;
    // The case's inset goes into the two middle arguments, which act here as the left and right
    // caps.
    bar->SetImageInsets(0, c.inset, c.inset, 0);
    bar->SetDrawWholeForeground(c.whole);
    RecordingPainter painter;
    bar->Draw(painter, 0.0f);
    EXPECT_EQ(painter.calls, c.calls) << c.position << " inset " << c.inset << " whole " << c.whole;
  }
}

TEST_F(RangeWidgetTest, SliderKnobSitsAtThePositionAndShowsTheHoverLookOverIt) {
  auto* slider = Make<CVLSlider>("s", {0, 0, 200, 20});
  slider->SetFG(kStateNormal, "knob_10x10.png", {0, 0, 10, 10}, kModeNotSet, kAlignLeft, kAlignTop,
                0xFFFFFFFFu);
  slider->SetFG(kStateHover, "hot_10x10.png", {0, 0, 10, 10}, kModeNotSet, kAlignLeft, kAlignTop,
                0xFF00FF00u);
  slider->PrepareResources(&resources);
  // 50 of 200 pixels centres the 10-pixel knob at 100, so it spans 95..105.
  slider->SetPos(50);
  RecordingPainter away, over;
  slider->Draw(away, 0.0f);
  // Hovering needs both calls: the mouse has to enter first, then move over the knob's span.
  slider->OnMouseEnter(0, 100, 5);
  slider->OnMouseMove(0, 100, 5);  // on the knob (95..105)
  EXPECT_TRUE(slider->KnobHover());
  slider->Draw(over, 0.0f);
  EXPECT_EQ(away.calls, (std::vector<std::string>{"sprite (0,0,10,10) at (95,0) color FFFFFFFF"}));
  // With the hover look, the same image is drawn at the same spot, only in the hover colour.
  EXPECT_EQ(over.calls, (std::vector<std::string>{"sprite (0,0,10,10) at (95,0) color FF00FF00"}));
}
