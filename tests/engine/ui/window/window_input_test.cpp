// The input gate and the events of the base window.
#include <gtest/gtest.h>

#include "tests/engine/ui/window/ui_fixtures.h"

namespace VL3D::UI::testing {
namespace {

class WindowInput : public UiTest {
 protected:
  // Creation-time events are cleared so each test sees only its own.
  WindowInput() {
    window = Window("W", nullptr, {0, 0, 100, 40});
    owner.events.clear();
  }
  ~WindowInput() override { delete window; }
  CVLWnd* window;
};

// Each case puts a fresh window into one state and then drives every input entry point; a refusing
// state must answer E_ABORT for all of them, record no event and leave the visual state as it was.
TEST_F(WindowInput, GateRefusesStylesHiddenDisabledAndFadingOutWindows) {
  struct {
    const char* what;
    std::function<void(CVLWnd&)> set;
    HRESULT expected;
  } cases[] = {
      {"open", [](CVLWnd&) {}, S_OK},
      {"style", [](CVLWnd& w) { w.SetStyle(true); }, E_ABORT},
      {"hidden", [](CVLWnd& w) { w.SetVisible(false); }, E_ABORT},
      {"disabled", [](CVLWnd& w) { w.SetEnabled(false); }, E_ABORT},
      {"fading out",
       [](CVLWnd& w) {
         // The fade is set before the hide, so the hide begins a fade-out instead of hiding at
         // once.
         w.SetFade(0, 1.0f);
         w.SetVisible(false);
       },
       E_ABORT},
  };
  using Op = std::function<HRESULT(CVLWnd&)>;
  const Op ops[] = {
      [](CVLWnd& w) { return w.OnMouseMove(0, 1, 1); },
      [](CVLWnd& w) { return w.OnMouseEnter(0, 1, 1); },
      [](CVLWnd& w) { return w.OnLButtonDown(0, 1, 1); },
      [](CVLWnd& w) { return w.OnLButtonUp(0, 1, 1); },
      [](CVLWnd& w) { return w.OnRButtonDown(0, 1, 1); },
      [](CVLWnd& w) { return w.OnMouseWheel(0, 1, 1, 120); },
      [](CVLWnd& w) { return w.OnKeyDown(0, 65, 0); },
      [](CVLWnd& w) { return w.OnChar(0, u'a', 0); },
      [](CVLWnd& w) { return w.OnFocus(0); },
      [](CVLWnd& w) { return w.OnCheck(1); },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CVLWnd w(&host);
    w.SetName("G");
    w.SetSize(10, 10, false, false);
    c.set(w);
    // Read after the case's setup, so only changes made by the input calls count.
    int32_t visualState = w.VisualStateValue();
    owner.events.clear();
    for (const Op& op : ops) EXPECT_EQ(op(w), c.expected);
    if (c.expected != S_OK) {
      EXPECT_TRUE(owner.events.empty());
      EXPECT_EQ(w.VisualStateValue(), visualState);
    } else {
      // Ten calls give eleven events because the release at (1,1) lies inside the 10 by 10 window.
      EXPECT_EQ(owner.events.size(), 11u);  // Every operation raised (the release also clicked).
    }
  }
}

TEST_F(WindowInput, ReturnRaisesEnterBeforeKeyDownAndReleaseClicksOnlyInside) {
  // Key 13 raises onenter before onkeydown; key 65 raises only onkeydown.
  window->OnKeyDown(0, 13, 0);
  window->OnKeyDown(0, 65, 0);
  EXPECT_EQ(owner.events, (std::vector<std::string>{"W:onenter", "W:onkeydown", "W:onkeydown"}));

  owner.events.clear();
  window->OnLButtonDown(0, 10, 10);
  window->OnLButtonUp(0, 10, 10);
  window->OnLButtonDown(0, 10, 10);
  // (150,10) is outside the 100-wide window, so this release raises no onclick; the window still
  // ends in the hover state.
  window->OnLButtonUp(0, 150, 10);
  EXPECT_EQ(owner.events, (std::vector<std::string>{"W:onlbuttondown", "W:onlbuttonup", "W:onclick",
                                                    "W:onlbuttondown", "W:onlbuttonup"}));
  EXPECT_EQ(window->VisualStateValue(), kStateHover);
}

TEST_F(WindowInput, WithoutAutofocusAPressShowsButRaisesNothing) {
  window->SetAutoFocus(false);
  // With autofocus off the press answers E_ABORT yet still shows the pressed state, and neither
  // the release nor a direct OnClick raises an event, though both answer S_OK.
  EXPECT_EQ(window->OnLButtonDown(0, 1, 1), E_ABORT);
  EXPECT_EQ(window->VisualStateValue(), kStatePressed);
  EXPECT_EQ(window->OnLButtonUp(0, 1, 1), S_OK);
  EXPECT_EQ(window->OnClick(0, 1, 1), S_OK);
  EXPECT_TRUE(owner.events.empty());
}

TEST_F(WindowInput, CharactersArriveAsAnsiTextAndCursorsOutsideTheTableAreRefused) {
  owner.withArgs = true;
  window->OnChar(7, u'\u4e2d', 9);  // GBK D6 D0
  EXPECT_EQ(owner.events.back(), "W:onchar(7,\xd6\xd0,9)");
  EXPECT_TRUE(window->SetCursorType(12));
  // 12 is accepted, 13 and -1 refused; the refused calls keep 12, which the next mouse move
  // publishes to the host's shared cursorId.
  EXPECT_FALSE(window->SetCursorType(13));
  EXPECT_FALSE(window->SetCursorType(-1));
  window->OnMouseMove(0, 1, 1);
  EXPECT_EQ(host.Shared().cursorId, 12);
}

TEST_F(WindowInput, ShowingAlwaysActsAndFadesFollowTheSquareCurve) {
  window->SetFade(0.5f, 0.0f);
  window->SetVisible(true);
  // Showing a window that is already visible still raises onshow.
  window->SetVisible(true);
  EXPECT_EQ(owner.Only("onshow").size(), 2u);
  EXPECT_EQ(window->Alpha(), 0.0f);
  EXPECT_EQ(window->Fade(), kFadingIn);
  // The alpha starts at 0: the first step (t = 0 + dt) starts the curve.
  for (int i = 0; i < 5; ++i) window->StepFade(0.05f);
  // With a 0.5 s fade, five steps of 0.05 s reach t = 0.25, half the fade, and the alpha is 0.5
  // squared, 0.25; ten steps reach t = 0.5 and alpha 1.
  EXPECT_NEAR(window->Alpha(), 0.25f, 1e-4);
  for (int i = 0; i < 5; ++i) window->StepFade(0.05f);
  EXPECT_FLOAT_EQ(window->Alpha(), 1.0f);
  EXPECT_EQ(window->Fade(), kFadeSteady);

  // A fade-out refuses input until it ends with "onhide".
  window->SetFade(0.5f, 0.5f);
  window->SetVisible(false);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(window->OnMouseMove(0, 1, 1), E_ABORT);
  // Eleven steps of 0.05 s cover the 0.5 s fade with one to spare; the loop stops as soon as the
  // window hides.
  for (int i = 0; i < 11 && window->IsVisible(); ++i) window->StepFade(0.05f);
  EXPECT_FALSE(window->IsVisible());
  EXPECT_EQ(owner.Only("onhide").size(), 1u);
}

TEST_F(WindowInput, AFadeOutTooSlowToMeasureEndsInsteadOfRefusingInputForEver) {
  window->SetTargetAlpha(0.5f);
  window->SetFade(0.0f, 1000.0f);  // k = 0.5 / 10^6, below the threshold
  window->SetVisible(false);
  // A single 16 ms step ends the fade: hidden and steady, and the next show accepts input again.
  window->StepFade(0.016f);
  EXPECT_FALSE(window->IsVisible());
  EXPECT_EQ(window->Fade(), kFadeSteady);
  window->SetVisible(true);
  EXPECT_EQ(window->OnMouseMove(0, 1, 1), S_OK);
}

}  // namespace
}  // namespace VL3D::UI::testing
