// Buttons, place holders and bool boxes as windows: radio groups among a
// frame's children, check boxes, style copies, handlers that free boxes in
// the middle of a group change, and what they draw.
#include "engine/ui/widgets/simple/bool_box.h"

#include <gtest/gtest.h>

#include "engine/ui/looks/state_look.h"
#include "engine/ui/widgets/simple/button.h"
#include "engine/ui/window/class_tags.h"
#include "tests/engine/ui/window/ui_fixtures.h"

using namespace VL3D::UI;
using namespace VL3D::UI::testing;

namespace {

class BoolBoxTest : public UiTest {
 public:
  BoolBoxTest() {
    owner.withArgs = true;
    root = Frame("root", nullptr, {0, 0, 400, 300});
    root->UpdateLayout();
  }
  ~BoolBoxTest() override { host.Destroy(root); }

  CVLBoolBox* Box(const char* name, int32_t group, int32_t top) {
    auto* box = new CVLBoolBox(&host);
    Place(box, name, root, {10, top, 30, top + 20});
    box->SetGroup(group);
    box->UpdateLayout();
    return box;
  }
  static void Click(CVLBoolBox* box) { box->OnLButtonDown(0, 15, box->WindowRect().top + 5); }

  CVLFrame* root = nullptr;
};

}  // namespace

TEST_F(BoolBoxTest, RadioButtonsOfAGroupTurnEachOtherOff) {
  CVLBoolBox* a = Box("a", 1, 0);
  CVLBoolBox* b = Box("b", 1, 30);
  CVLBoolBox* c = Box("c", 1, 60);
  CVLBoolBox* other = Box("other", 2, 90);
  other->SetCheck(true, false);
  a->SetCheck(true, true);
  owner.events.clear();

  Click(b);
  Click(b);  // already on: a radio button stays on
  EXPECT_EQ(owner.Only("oncheck"), (std::vector<std::string>{"a:oncheck(0)", "b:oncheck(1)"}));
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(c->Checked());
  EXPECT_TRUE(other->Checked());  // another group
  EXPECT_EQ(root->FocusedChild(), b);

  c->SetCheck(true, false);  // without notify, the others still hear
  EXPECT_EQ(owner.Only("oncheck").back(), "b:oncheck(0)");
}

TEST_F(BoolBoxTest, CheckBoxesToggleAndOtherBoxesFollowTheirRules) {
  CVLBoolBox* check = Box("check", 0, 0);
  CVLBoolBox* fixed = Box("fixed", -1, 30);
  CVLBoolBox* manual = Box("manual", 0, 60);
  manual->SetAutoCheck(false);
  Click(check);
  Click(check);
  Click(fixed);
  Click(manual);
  EXPECT_EQ(owner.Only("oncheck"), (std::vector<std::string>{"check:oncheck(1)", "check:oncheck(0)"}));
  EXPECT_FALSE(fixed->Checked());
  EXPECT_FALSE(manual->Checked());

  // A box that refuses the press (no autofocus) still toggles; a hidden one
  // does not.
  check->SetAutoFocus(false);
  Click(check);
  EXPECT_TRUE(check->Checked());
  check->SetVisibleFlag(false);
  Click(check);
  EXPECT_TRUE(check->Checked());

  // Without a parent there are no partners.
  CVLBoolBox lone(&host);
  lone.SetGroup(1);
  lone.SetCheck(true, false);
  EXPECT_TRUE(lone.Checked());
}

TEST_F(BoolBoxTest, AHandlerMayFreeBoxesInTheMiddleOfAGroupChange) {
  CVLBoolBox* a = Box("a", 1, 0);
  Box("b", 1, 30);
  CVLBoolBox* c = Box("c", 1, 60);
  a->SetCheck(true, false);
  // Unchecking a frees the box being clicked and a itself.
  owner.On("a", kEventCheck, [&](CVLWnd&) {
    host.Destroy(c);
    host.Destroy(a);
  });
  Click(c);
  EXPECT_EQ(root->ChildCount(), 1);
  EXPECT_EQ(owner.Only("oncheck"), (std::vector<std::string>{"a:oncheck(0)"}));
}

TEST_F(BoolBoxTest, StylesCopyOnlyBetweenWindowsOfTheSameClass) {
  CVLBoolBox* style = Box("style", 0, 0);
  style->SetAutoCheck(false);
  style->SetTextMargins(7, 0);
  CVLButton button(&host);
  button.SetTextMargins(9, 0);
  CVLBoolBox* box = Box("box", 0, 30);
  box->CopyStyle(&button);
  EXPECT_EQ(box->TextMarginX(), 0);
  box->CopyStyle(style);
  EXPECT_FALSE(box->AutoCheck());
  EXPECT_EQ(box->TextMarginX(), 7);
  EXPECT_EQ(button.ClassTag(), kTagButton);
  EXPECT_EQ(CVLPlaceHolder(&host).ClassTag(), kTagPlaceHolder);
}

TEST_F(BoolBoxTest, DrawsTheBoxAndTheMarkOnlyWhileCheckedIntoTheWholeWindow) {
  CVLBoolBox* box = Box("box", 0, 100);
  box->SetBG(kStateNormal, "box_16x16.png", {0, 0, 16, 16}, kModeStretch, 0, 0, 0xFFFFFFFFu);
  box->SetFG(kStateNormal, "mark_8x8.png", {0, 0, 8, 8}, kModeNotSet, kAlignLeft, kAlignTop, 0xFFFFFFFFu);
  box->PrepareResources(&resources);
  RecordingPainter unchecked, checked;
  box->Draw(unchecked, 0.0f);
  box->SetCheck(true, false);
  box->Draw(checked, 0.0f);
  ASSERT_EQ(unchecked.calls.size(), 1u);
  ASSERT_EQ(checked.calls.size(), 2u);
  EXPECT_EQ(checked.calls[0], unchecked.calls[0]);
  EXPECT_NE(checked.calls[1].find("(0,0,8,8)"), std::string::npos) << checked.calls[1];
}
