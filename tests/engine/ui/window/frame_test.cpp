// Frames: hit testing and order, pages, routing of the mouse and keys,
// dragging, focus passing, open and close, sizing.
#include <gtest/gtest.h>

#include "engine/ui/looks/state_look.h"
#include "tests/engine/ui/window/ui_fixtures.h"

namespace VL3D::UI::testing {
namespace {

// Each test starts under a 400 by 300 root frame with its resources prepared and no events
// recorded.
class Frames : public UiTest {
 protected:
  Frames() {
    root = Frame("Root", nullptr, {0, 0, 400, 300});
    root->PrepareResources(&resources);
    owner.events.clear();
  }
  ~Frames() override { delete root; }
  CVLFrame* root;
};

TEST_F(Frames, TheLaterChildIsHitFirstUntilAnotherIsBroughtToTop) {
  CVLWnd* a = Window("A", root, {10, 10, 100, 100});
  CVLWnd* b = Window("B", root, {50, 50, 150, 150});
  // Both children contain (60,60); B was added later and is hit first.
  EXPECT_EQ(root->ChildFromPoint(60, 60), b);
  root->BringChildToTop(a);
  EXPECT_EQ(root->ChildFromPoint(60, 60), a);
  // PlaceChildAbove returns 1 when it moves a child and 0 when asked to place a child above
  // itself.
  EXPECT_EQ(root->PlaceChildAbove(b, a), 1);
  EXPECT_EQ(root->ChildFromPoint(60, 60), b);
  EXPECT_EQ(root->PlaceChildAbove(b, b), 0);
  EXPECT_EQ(root->ChildFromPoint(500, 60), nullptr);
  // A disabled child is skipped, so the hit falls to A below it.
  b->SetEnabled(false);
  EXPECT_EQ(root->ChildFromPoint(60, 60), a);
  EXPECT_EQ(root->GetChildByIndex(2), nullptr);
  // A window belongs to one frame: adding it elsewhere moves it, and a
  // refused add leaves it where it was.
  CVLFrame* other = Frame("Other", nullptr, {0, 0, 10, 10});
  EXPECT_TRUE(other->AddChild(a));
  EXPECT_FALSE(root->HasChild(a));
  // Adding a child to the frame that already holds it is refused, like adding null.
  EXPECT_FALSE(other->AddChild(a));
  EXPECT_FALSE(other->AddChild(nullptr));
  EXPECT_EQ(a->Parent(), other);
  delete other;
  // A moved to Other and was destroyed with it, so only B is left in the root.
  EXPECT_EQ(root->ChildCount(), 1);
}

TEST_F(Frames, OnlyTheCurrentPageAndPageMinusOneAreDrawnAndHit) {
  CVLWnd* page0 = Window("Zero", root, {0, 0, 50, 50});
  CVLWnd* page2 = Window("Two", root, {0, 0, 50, 50});
  CVLWnd* always = Window("Always", root, {100, 0, 150, 50});
  page2->SetPage(2);
  always->SetPage(-1);
  // Each background colour carries the low byte of the page: page 0 gives FF000000 and page -1
  // gives 0xFF, that is FF0000FF.
  for (CVLWnd* w : {page0, page2, always}) {
    w->SetBG(kStateNormal, "ui\\page_8x8.png", {0, 0, 8, 8}, kModeStretch, 0, 0,
             0xFF000000u | (w->Page() & 0xFF));
    w->SetResourcesPrepared(false);
    w->PrepareResources(&resources);
  }
  RecordingPainter painter;
  root->Draw(painter, 0.0f);
  // At page 0 the page-2 child is neither drawn nor hit; the page -1 child is drawn at every page.
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"stretch (0,0,8,8) to (0,0,50,50) color FF000000",
                                                     "stretch (0,0,8,8) to (100,0,150,50) color FF0000FF"}));
  EXPECT_EQ(root->ChildFromPoint(10, 10), page0);
  root->SetCurrentPage(2);
  EXPECT_EQ(root->ChildFromPoint(10, 10), page2);
  EXPECT_EQ(root->ChildFromPoint(110, 10), always);
}

TEST_F(Frames, PressAndReleaseInsideClicksAndOutsideLeaves) {
  Window("Button", root, {10, 10, 60, 40});
  owner.events.clear();
  root->OnMouseMove(0, 20, 20);
  root->OnLButtonDown(1, 20, 20);
  root->OnLButtonUp(0, 20, 20);
  root->OnLButtonDown(1, 20, 20);
  // The move goes outside the button yet still reaches it; the release outside gives no onclick,
  // then onmouseleave.
  root->OnMouseMove(1, 200, 200);  // the pressed child keeps the mouse
  root->OnLButtonUp(0, 200, 200);
  EXPECT_EQ(owner.events,
            (std::vector<std::string>{"Button:onmouseover", "Button:onmousemove", "Button:onlbuttondown",
                                      "Button:onlbuttonup", "Button:onclick", "Button:onlbuttondown",
                                      "Button:onmousemove", "Button:onlbuttonup", "Button:onmouseleave"}));
  EXPECT_EQ(root->PressedChild(), nullptr);
}

TEST_F(Frames, AMovableFrameDragsByTheMouseWithItsChildren) {
  CVLFrame* panel = Frame("Panel", root, {100, 100, 200, 200});
  panel->SetMovable(true);
  CVLWnd* label = Window("Label", panel, {110, 110, 130, 120});
  // The press in the label lands on the panel, which starts its drag.
  label->SetAutoFocus(false);  // refuses the press: the press is the panel's
  EXPECT_EQ(root->OnLButtonDown(1, 150, 150), S_OK);
  EXPECT_EQ(root->PressedChild(), panel);
  root->OnMouseMove(1, 160, 150);
  // Moving 10 pixels right moves the panel from 100 to 110 and its label from 110 to 120.
  EXPECT_EQ(panel->XOffset(), 110);
  EXPECT_EQ(panel->WindowRect().left, 110);
  EXPECT_EQ(label->WindowRect().left, 120);
  // The child that refused the press is not the panel's pressed child.
  EXPECT_EQ(panel->OnLButtonDown(1, 115, 115), S_OK);
  EXPECT_EQ(panel->PressedChild(), nullptr);
  root->OnLButtonUp(0, 160, 150);
  // Release ends the drag, and DragX goes back to -1.
  EXPECT_EQ(panel->DragX(), -1);
}

TEST_F(Frames, FocusPassesDownTheListAndClosingGivesItToTheChildBelow) {
  CVLFrame* first = Frame("First", root, {0, 0, 10, 10});
  CVLFrame* second = Frame("Second", root, {0, 0, 10, 10});
  CVLFrame* third = Frame("Third", root, {0, 0, 10, 10});
  root->SetFocusChild(third, true);
  owner.events.clear();
  root->SetFocusChild(first, true);
  // The newly focused child moves to the last index, and the old one gets onlostfocus before the
  // new one gets onfocus.
  EXPECT_EQ(root->GetChildByIndex(2), first);
  EXPECT_EQ(owner.events, (std::vector<std::string>{"Third:onlostfocus", "First:onfocus"}));
  // Focus off for the focused child that is first in the list: nothing.
  root->SetFocusChild(third, true);
  root->PlaceChildAbove(first, third);  // order: Second, Third, First
  root->BringChildToTop(third);         // Second, First, Third
  owner.events.clear();
  // Closing the focused Third gives the focus to First, the child below it, between Third's onhide
  // and onclose.
  third->Close();
  EXPECT_EQ(root->FocusedChild(), first);
  EXPECT_EQ(root->GetChildByIndex(2), first);
  EXPECT_EQ(owner.events, (std::vector<std::string>{"Third:onhide", "First:onfocus", "Third:onclose"}));
  // A closed window refuses the mouse with E_FAIL.
  EXPECT_EQ(third->OnMouseMove(0, 1, 1), E_FAIL);
  owner.events.clear();
  // Opening with true takes the focus back from First; onshow comes first and onopen last.
  third->Open(true);
  EXPECT_EQ(root->FocusedChild(), third);
  EXPECT_EQ(owner.events,
            (std::vector<std::string>{"Third:onshow", "First:onlostfocus", "Third:onfocus", "Third:onopen"}));
  (void)second;
}

TEST_F(Frames, KeysGoToAnUsableFocusedChildElseTheFrameItself) {
  CVLFrame* panel = Frame("Panel", root, {0, 0, 100, 100});
  CVLWnd* edit = Window("Edit", panel, {0, 0, 50, 20});
  edit->SetTakesKeyboard(true);
  panel->SetFocusChild(edit, true);
  root->SetFocusChild(panel, true);
  // The keyboard target is found by following focused children down, through Panel to Edit.
  EXPECT_EQ(root->FindKeyboardTarget(), edit);
  owner.events.clear();
  root->OnKeyDown(0, 65, 0);
  edit->SetEnabled(false);
  root->OnKeyDown(0, 66, 0);
  // With Edit disabled there is no target, and the key goes to Panel itself.
  EXPECT_EQ(root->FindKeyboardTarget(), nullptr);
  EXPECT_EQ(owner.events, (std::vector<std::string>{"Edit:onkeydown", "Panel:onkeydown"}));
  panel->SetVisibleFlag(false);
  // A hidden frame refuses keys with E_FAIL.
  EXPECT_EQ(panel->OnKeyDown(0, 67, 0), E_FAIL);
}

// A window that takes the wheel on hover gets it while the pointer rests on
// it, in a frame that does not have the focus; the keys and the focus stay
// with the field. Anywhere else the wheel follows the focus as before.
TEST_F(Frames, TheWheelReachesAHoveredWheelTakerWhileTheKeysStayWithTheFocus) {
  CVLFrame* chat = Frame("Chat", root, {200, 0, 400, 300});
  CVLWnd* edit = Window("Edit", chat, {200, 250, 400, 300});
  edit->SetTakesKeyboard(true);
  chat->SetFocusChild(edit, true);
  root->SetFocusChild(chat, true);
  CVLFrame* side = Frame("Side", root, {0, 0, 100, 300});
  CVLWnd* list = Window("List", side, {0, 0, 100, 300});
  list->SetTakesHoverWheel(true);

  const std::vector<std::string> toList{"Root:onmousewheel", "List:onmousewheel"};
  const std::vector<std::string> toEdit{"Root:onmousewheel", "Chat:onmousewheel", "Edit:onmousewheel"};
  // The move comes first so the hover is set before the wheel; every call also checks that the key
  // and the focus stayed with Edit.
  auto wheelAt = [&](int32_t x, int32_t y) {
    root->OnMouseMove(0, x, y);
    owner.events.clear();
    root->OnMouseWheel(0, x, y, -120);
    root->OnKeyDown(0, 65, 0);
    EXPECT_EQ(owner.Only("onkeydown"), (std::vector<std::string>{"Edit:onkeydown"}));
    EXPECT_EQ(root->FocusedChild(), chat);
    EXPECT_EQ(root->FindKeyboardTarget(), edit);
    return owner.Only("onmousewheel");
  };
  EXPECT_EQ(wheelAt(50, 50), toList);
  // (150,50) is outside Side, so the wheel goes down the focus chain to Edit.
  EXPECT_EQ(wheelAt(150, 50), toEdit);
  list->SetTakesHoverWheel(false);
  EXPECT_EQ(wheelAt(50, 60), toEdit);
  list->SetTakesHoverWheel(true);
  EXPECT_EQ(wheelAt(50, 70), toList);
  // Hidden while the pointer rests on it: its frame still names it hovered.
  list->SetVisible(false);
  // Hiding List does not clear Side's hover, yet the wheel goes to Edit through the focus chain.
  EXPECT_EQ(side->HoverChild(), list);
  owner.events.clear();
  root->OnMouseWheel(0, 50, 70, -120);
  EXPECT_EQ(owner.Only("onmousewheel"), toEdit);
}

TEST_F(Frames, RootSetsMouseOverUiAndTheCaptureWindowTakesTheMouseFirst) {
  CVLWnd* child = Window("Child", root, {10, 10, 50, 50});
  root->OnMouseMove(0, 20, 20);
  root->OnMouseMove(0, 20, 21);
  // The flag is set while the pointer is over the child and cleared over an empty part of the
  // root.
  EXPECT_TRUE(host.Shared().mouseOverUi);
  root->OnMouseMove(0, 200, 200);
  EXPECT_FALSE(host.Shared().mouseOverUi);
  // The point lies outside the root; the call returns E_FAIL and the test expects the flag set
  // again.
  EXPECT_EQ(root->OnMouseMove(0, 900, 900), E_FAIL);
  EXPECT_TRUE(host.Shared().mouseOverUi);

  CVLWnd* capture = Window("Capture", nullptr, {300, 0, 400, 100});
  host.Shared().captureWindow = capture;
  owner.events.clear();
  // The capture window has no parent, yet it gets every mouse event, including a full click.
  root->OnMouseMove(0, 310, 10);
  root->OnMouseMove(0, 311, 10);
  root->OnLButtonDown(1, 311, 10);
  root->OnLButtonUp(0, 311, 10);
  EXPECT_EQ(owner.events,
            (std::vector<std::string>{"Capture:onmouseover", "Capture:onmousemove", "Capture:onlbuttondown",
                                      "Capture:onlbuttonup", "Capture:onclick"}));
  // Destroying the capture window clears the shared link.
  host.Destroy(capture);
  EXPECT_EQ(host.Shared().captureWindow, nullptr);
  (void)child;
}

TEST_F(Frames, AutoAdjustSizeCoversTheChildrenPlusTheMargin) {
  CVLFrame* panel = Frame("Panel", root, {100, 100, 300, 300});
  panel->AutoAdjustSize(true, true);
  // An empty panel shrinks to 12 by 12 at its own corner.
  EXPECT_EQ(RectText(panel->WindowRect()), "(100,100,112,112)");
  Window("A", panel, {100, 100, 150, 130});
  // With A inside, true, false gives a width of 60 and leaves the height at 12.
  panel->AutoAdjustSize(true, false);
  EXPECT_EQ(panel->Width(), 60);
  EXPECT_EQ(panel->Height(), 12);
}

TEST_F(Frames, RemovingChildrenSparesEmbeddedOnes) {
  CVLWnd* part = Window("Part", root, {0, 0, 10, 10});
  part->SetEmbedded(true);
  Window("Plain", root, {0, 0, 10, 10});
  // RemoveChild returns how many children it took out: 0 for the embedded Part, 1 for Plain, then
  // 0 once Plain is gone.
  EXPECT_EQ(root->RemoveChild("Part"), 0);
  EXPECT_EQ(root->RemoveChild("Plain"), 1);
  EXPECT_EQ(root->RemoveChild("Plain"), 0);
  EXPECT_EQ(root->ChildCount(), 1);
  // RemoveAllChild also spares Part, so it stays live and the test deletes it itself.
  root->RemoveAllChild();
  EXPECT_EQ(root->ChildCount(), 0);
  EXPECT_TRUE(host.IsLive(part));
  delete part;
}

}  // namespace
}  // namespace VL3D::UI::testing
