// Windows destroyed by their own handlers in the middle of the toolkit's
// work: the destruction waits for the end of the operation, nothing touches
// the dying window afterwards, and every link to it is gone. Runs under ASan.
#include <gtest/gtest.h>

#include "tests/engine/ui/window/ui_fixtures.h"

namespace VL3D::UI::testing {
namespace {

class Lifetime : public UiTest {
 public:
  void Build() {
    root = Frame("Root", nullptr, {0, 0, 400, 300});
    Frame("Back", root, {300, 0, 310, 10});  // below the panel: it takes the focus when the panel closes
    panel = Frame("Panel", root, {0, 0, 200, 200});
    button = Window("Button", panel, {10, 10, 60, 40});
    button->SetTakesKeyboard(true);
    Window("Other", panel, {100, 100, 150, 150});
    owner.events.clear();
  }
  // Events raised on name after its first event named after.
  std::vector<std::string> After(const std::string& line) const {
    auto it = std::find(owner.events.begin(), owner.events.end(), line);
    return it == owner.events.end() ? std::vector<std::string>{}
                                    : std::vector<std::string>(it + 1, owner.events.end());
  }
  CVLFrame* root = nullptr;
  CVLFrame* panel = nullptr;
  CVLWnd* button = nullptr;
};

TEST_F(Lifetime, HandlersDestroyTheirWindowDuringEachEvent) {
  struct Case {
    const char* target;  // the window destroyed
    int32_t event;
    std::function<void(Lifetime&)> drive;
    const char* handlerOf = nullptr;  // the window whose handler does it (the target by default)
  };
  auto press = [](Lifetime& t) {
    t.root->OnMouseMove(0, 20, 20);
    t.root->OnLButtonDown(1, 20, 20);
    t.root->OnLButtonUp(0, 20, 20);
  };
  auto pressOutside = [](Lifetime& t) {
    t.root->OnMouseMove(0, 20, 20);
    t.root->OnLButtonDown(1, 20, 20);
    t.root->OnLButtonUp(0, 300, 20);
  };
  auto focusKeys = [](Lifetime& t) {
    t.panel->SetFocusChild(t.button, true);
    t.root->SetFocusChild(t.panel, true);
    t.root->OnKeyDown(0, 13, 0);
  };
  const Case cases[] = {
      {"Button", kEventMouseOver, press},
      {"Button", kEventMouseMove, press},
      {"Button", kEventLButtonDown, press},
      {"Button", kEventLButtonUp, press},
      {"Button", kEventClick, press},
      {"Button", kEventLButtonUp, pressOutside},
      {"Button", kEventMouseLeave, pressOutside},
      {"Button", kEventEnter, focusKeys},
      {"Button", kEventKeyDown, focusKeys},
      {"Button", kEventFocus, focusKeys},
      {"Panel", kEventFocus, focusKeys},
      {"Panel", kEventLostFocus,
       [](Lifetime& t) {
         t.root->SetFocusChild(t.panel, true);
         t.root->OnLButtonDown(1, 300, 250);  // on the root itself: the panel loses the focus
       }},
      {"Panel", kEventLoad,
       [](Lifetime& t) {
         t.root->SetResourcesPrepared(false);
         t.root->PrepareResources(&t.resources);
       }},
      {"Button", kEventLoad,
       [](Lifetime& t) {
         t.root->SetResourcesPrepared(false);
         t.panel->SetResourcesPrepared(false);
         t.root->PrepareResources(&t.resources);
       }},
      {"Panel", kEventHide, [](Lifetime& t) { t.panel->Close(); }},
      {"Panel", kEventClose, [](Lifetime& t) { t.panel->Close(); }},
      {"Panel", kEventFocus,
       [](Lifetime& t) {
         // Closing passes the focus to the frame below, whose handler frees
         // the closing one.
         t.root->SetFocusChild(t.panel, true);
         t.panel->Close();
       },
       "Back"},
      {"Panel", kEventHide,
       [](Lifetime& t) {
         // The end of a fade-out, reached while the frame is drawn.
         t.panel->SetFade(0.0f, 0.1f);
         t.panel->Close();
         RecordingPainter painter;
         for (int i = 0; i < 20; ++i) t.root->Draw(painter, 0.05f);
       }},
      {"Button", kEventMouseWheel,
       [](Lifetime& t) {
         t.panel->SetFocusChild(t.button, true);
         t.root->SetFocusChild(t.panel, true);
         t.root->OnMouseWheel(0, 20, 20, 120);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + kWindowEventNames[c.event]);
    Build();
    std::string target = c.target;
    CVLWnd* victim = target == "Panel" ? static_cast<CVLWnd*>(panel) : button;
    WindowRef ref = host.Ref(victim);
    owner.On(c.handlerOf ? c.handlerOf : c.target, c.event,
             [this, victim](CVLWnd&) { host.Destroy(victim); });
    c.drive(*this);
    owner.handlers.clear();
    EXPECT_FALSE(host.IsLive(ref));
    EXPECT_EQ(host.DyingCount(), 0u);
    // Nothing reached the window after the handler that destroyed it but
    // its own "onunload" (and its children's).
    for (const std::string& line :
         After(std::string(c.handlerOf ? c.handlerOf : c.target) + ":" + kWindowEventNames[c.event])) {
      if (line.rfind(target + ":", 0) == 0) {
        EXPECT_EQ(line, target + ":onunload");
      }
    }
    EXPECT_EQ(
        root->FocusedChild() == victim || root->HoverChild() == victim || root->PressedChild() == victim,
        false);
    // The rest of the tree still routes and draws.
    root->OnMouseMove(0, 120, 120);
    root->OnLButtonDown(1, 120, 120);
    root->OnLButtonUp(0, 120, 120);
    RecordingPainter painter;
    root->Draw(painter, 0.016f);
    delete root;
    EXPECT_EQ(host.LiveCount(), 0u);
  }
}

TEST_F(Lifetime, AHandlerMayDestroyTheParentOrTheWholeTree) {
  Build();
  owner.On("Button", kEventLButtonUp, [this](CVLWnd&) { host.Destroy(panel); });
  owner.On("Other", kEventUnload, [this](CVLWnd&) { root->RemoveAllChild(); });
  root->OnMouseMove(0, 20, 20);
  root->OnLButtonDown(1, 20, 20);
  root->OnLButtonUp(0, 20, 20);
  EXPECT_EQ(root->ChildCount(), 0);
  EXPECT_EQ(owner.Only("onclick").size(), 0u);
  EXPECT_EQ(host.LiveCount(), 1u);  // the root (Back went with the other children)
  // The children of the panel were forgotten when it started dying.
  EXPECT_NE(std::find(owner.dying.begin(), owner.dying.end(), "Button"), owner.dying.end());
  delete root;
}

TEST_F(Lifetime, ATimerHandlerMayFreeOtherTimedWindows) {
  Build();
  CVLWnd* other = panel->GetChildByIndex(1);
  owner.On("Button", kEventTimer, [this, other](CVLWnd& w) {
    host.Destroy(other);
    host.Destroy(panel);  // and with it the button whose handler runs
  });
  host.RaiseTimers({button, other, panel, button}, 0.016f);
  EXPECT_EQ(owner.Only("ontimer"), (std::vector<std::string>{"Button:ontimer"}));
  EXPECT_EQ(root->ChildCount(), 1);  // Back
  EXPECT_EQ(host.DyingCount(), 0u);
  delete root;
}

TEST_F(Lifetime, RequestsFromOnUnloadDuringDestructionAreSafe) {
  Build();
  // The dying panel's children try to destroy the panel again and each other.
  owner.On("Button", kEventUnload, [this](CVLWnd&) {
    host.Destroy(panel);
    host.Destroy(root);
  });
  owner.On("Other", kEventUnload, [this](CVLWnd&) { host.Destroy(button); });
  host.Destroy(panel);
  // The root went too (asked for by the button's handler).
  EXPECT_EQ(host.LiveCount(), 0u);
  EXPECT_EQ(host.DyingCount(), 0u);
}

}  // namespace
}  // namespace VL3D::UI::testing
