// The UI the plug-in manager holds: "UIParent" and the style frame, input
// delivery, drawing with the tool tip, the lists that forget dying windows,
// and ResetUI.
#include <gtest/gtest.h>

#include "engine/script/host/plugin.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/frame/frame.h"
#include "tests/engine/ui/window/ui_fixtures.h"

namespace {

using namespace VL3D;
using namespace VL3D::UI;
using VL3D::UI::testing::RecordingPainter;

constexpr uint32_t kMouseMove = 0x0200, kLButtonDown = 0x0201, kLButtonUp = 0x0202, kRButtonDown = 0x0204,
                   kRButtonUp = 0x0205, kKeyDown = 0x0100;

intptr_t Point(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y) << 16) | static_cast<uint16_t>(x));
}

class UiRoot : public ::testing::Test {
 public:
  UiRoot() {
    manager.ResizeRoot(800, 600);
    manager.Init();
    manager.SetUiDrawing(&painter, nullptr);
    manager.SetWindowEventHook([this](CVLWnd& w, int32_t e, const WindowEventArgs&) {
      events.push_back(std::string(w.Name()) + ":" + kWindowEventNames[e]);
      auto it = handlers.find(events.back());
      if (it != handlers.end()) it->second(w);
    });
    button = new CVLWnd(&manager.UiHost());
    button->SetName("Button");
    manager.RootFrame()->AddChild(button);
    button->SetPosition(10, 10, false, false);
    button->SetSize(50, 20, false, false);
    events.clear();
  }
  // The hook writes into members that go before the manager.
  ~UiRoot() override { manager.SetWindowEventHook(nullptr); }

  CVLPluginManager manager;
  RecordingPainter painter;
  CVLWnd* button;
  std::vector<std::string> events;
  std::map<std::string, std::function<void(CVLWnd&)>> handlers;
};

TEST_F(UiRoot, InitBuildsAnOpenUIParentAndAHiddenStyleFrame) {
  CVLFrame* root = manager.RootFrame();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Name(), "UIParent");
  EXPECT_FALSE(root->IsClosed());
  EXPECT_TRUE(root->IsVisible());
  EXPECT_EQ(root->WindowRect().right, 800);
  Rect client;
  root->GetClientRect(client);
  EXPECT_EQ(client.bottom, 600);
  EXPECT_FALSE(manager.StyleFrame()->IsVisible());
  EXPECT_EQ(button->WindowRect().left, 10);

  auto* style = new CVLWnd(&manager.UiHost());
  style->SetName("BlueButton");
  style->SetStyle(true);
  manager.StyleFrame()->AddChild(style);
  EXPECT_EQ(manager.FindControlByName("BlueButton"), style);
  EXPECT_EQ(manager.FindControlByName(nullptr), nullptr);
  style->SetTextAlign(kAlignCenter);
  button->ApplyStyle("BlueButton");
  EXPECT_EQ(button->TextAlign() & 0xFFFF, kAlignCenter);
}

// The scene's mouse is gated per frame by whether the UI took it: a click
// whose press and release are both handled in one frame leaves no window
// holding the mouse, yet the frame's click was the UI's.
TEST_F(UiRoot, AClickOnAWindowTakesTheMouseForItsFrameOnly) {
  EXPECT_TRUE(manager.MouseOverUiAt(20, 20));
  EXPECT_FALSE(manager.MouseOverUiAt(400, 400));
  EXPECT_TRUE(manager.MouseOverUiAt(900, 20));  // outside the root frame

  struct Row {
    const char* what;
    std::vector<platform::ThreadMessage> messages;
    bool took;
  };
  const std::vector<Row> rows = {
      {"press and release on the button",
       {{kLButtonDown, 1, Point(20, 20)}, {kLButtonUp, 0, Point(20, 20)}},
       true},
      {"a frame without messages", {}, false},
      {"press and release on no window",
       {{kLButtonDown, 1, Point(400, 400)}, {kLButtonUp, 0, Point(400, 400)}},
       false},
      {"a right click on the button",
       {{kRButtonDown, 2, Point(20, 20)}, {kRButtonUp, 0, Point(20, 20)}},
       true},
  };
  for (const Row& row : rows) {
    for (const platform::ThreadMessage& m : row.messages) manager.HandleInputMessage(m);
    manager.Tick(0.0f);
    EXPECT_EQ(manager.UiTookMouseThisFrame(), row.took) << row.what;
  }
  // A press held on the button keeps the mouse the UI's frame after frame.
  manager.HandleInputMessage({kLButtonDown, 1, Point(20, 20)});
  manager.Tick(0.0f);
  manager.Tick(0.0f);
  EXPECT_TRUE(manager.UiTookMouseThisFrame());
  EXPECT_TRUE(manager.MouseOverUiAt(400, 400));  // the press is the UI's wherever the mouse goes
  manager.HandleInputMessage({kLButtonUp, 0, Point(400, 400)});
  manager.Tick(0.0f);
  manager.Tick(0.0f);
  EXPECT_FALSE(manager.UiTookMouseThisFrame());
  // A hidden window is no part of the UI under the mouse.
  button->SetVisible(false);
  EXPECT_FALSE(manager.MouseOverUiAt(20, 20));
}

TEST_F(UiRoot, MessagesReachTheWindowsAndARightDragOutsideHidesMoves) {
  manager.HandleInputMessage({kMouseMove, 0, Point(20, 20)});
  manager.HandleInputMessage({kLButtonDown, 1, Point(20, 20)});
  EXPECT_TRUE(manager.UiHoldsMouse());
  manager.HandleInputMessage({kLButtonUp, 0, Point(20, 20)});
  EXPECT_FALSE(manager.UiHoldsMouse());
  EXPECT_EQ(events,
            (std::vector<std::string>{"Button:onmouseover", "Button:onmousemove", "Button:onlbuttondown",
                                      "Button:onlbuttonup", "Button:onclick"}));
  events.clear();
  manager.HandleInputMessage({kRButtonDown, 2, Point(400, 400)});
  manager.HandleInputMessage({kMouseMove, 2, Point(20, 20)});
  manager.HandleInputMessage({kRButtonUp, 0, Point(20, 20)});  // swallowed
  manager.HandleInputMessage({kMouseMove, 0, Point(21, 20)});
  EXPECT_EQ(events, (std::vector<std::string>{"UIParent:onrbuttondown", "Button:onmousemove"}));
  // A right click that begins on a window is the window's: the moves while
  // the button is held and its release reach it.
  events.clear();
  manager.HandleInputMessage({kRButtonDown, 2, Point(21, 20)});
  manager.HandleInputMessage({kMouseMove, 2, Point(22, 20)});
  manager.HandleInputMessage({kRButtonUp, 0, Point(22, 20)});
  EXPECT_TRUE(manager.MouseMoveForwarding());
  EXPECT_EQ(events,
            (std::vector<std::string>{"Button:onrbuttondown", "Button:onmousemove", "Button:onrbuttonup"}));

  // Keys only while some window takes them.
  events.clear();
  manager.Tick(0.0f);
  manager.HandleInputMessage({kKeyDown, 65, 0});
  button->SetTakesKeyboard(true);
  manager.RootFrame()->SetFocusChild(button, true);
  manager.Tick(0.0f);
  manager.HandleInputMessage({kKeyDown, 65, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"Button:onfocus", "Button:onkeydown"}));
}

TEST_F(UiRoot, RenderUIDrawsTheRootAndHidesTheToolTipAfterItsTime) {
  auto* tip = new CVLFrame(&manager.UiHost());
  tip->SetName("Tip");
  tip->SetClosed(false);
  tip->SetTextA("hello", false);
  manager.AddFrame(tip);
  auto* twin = new CVLFrame(&manager.UiHost());
  twin->SetName("Tip");
  manager.AddFrame(twin);
  EXPECT_EQ(manager.ToolTips().count, 1);
  manager.ActivateToolTip(tip, 0.5f);
  for (int i = 0; i < 6; ++i) manager.RenderUI(0.1f);
  EXPECT_FALSE(tip->IsVisible());
  EXPECT_EQ(tip->Text().Length(), 0);
  EXPECT_NE(std::find(events.begin(), events.end(), "Tip:onhide"), events.end());
  // A destroyed tool tip leaves the manager's lists.
  manager.UiHost().Destroy(tip);
  EXPECT_EQ(manager.ActiveToolTip(), nullptr);
  EXPECT_EQ(manager.ToolTips().count, 0);
  manager.UiHost().Destroy(twin);
}

TEST_F(UiRoot, DyingWindowsLeaveEveryListAndResetUIDestroysTheWindows) {
  auto* view = reinterpret_cast<CVLRichView*>(button);
  manager.QueueRichViewLayout(view);
  manager.AddRenderToTexture(reinterpret_cast<CVLRenderToTexture*>(button));
  manager.UiHost().Shared().captureWindow = button;
  handlers["Button:onclick"] = [this](CVLWnd&) { manager.ResetUI(); };
  manager.HandleInputMessage({kLButtonDown, 1, Point(20, 20)});
  manager.HandleInputMessage({kLButtonUp, 0, Point(20, 20)});
  EXPECT_EQ(manager.QueuedRichViews().count, 0);
  EXPECT_EQ(manager.RenderToTextureControls().count, 0);
  EXPECT_EQ(manager.UiHost().Shared().captureWindow, nullptr);
  EXPECT_EQ(manager.RootFrame()->ChildCount(), 0);
  EXPECT_EQ(manager.UiHost().LiveCount(), 2u);  // the two frames
  EXPECT_EQ(events.back(), "Button:onunload");
  // The UI goes on after the reset.
  manager.RenderUI(0.016f);
  manager.HandleInputMessage({kMouseMove, 0, Point(30, 30)});
}

TEST_F(UiRoot, PluginsDestroyTheirWindowsAndForgetThoseDestroyedBefore) {
  manager.SetScriptFileReader([](const char* path, std::string& bytes) {
    if (std::string(path) != "UI\\P\\P.vuc") return E_FAIL;
    bytes = "#name:P";
    return S_OK;
  });
  ASSERT_EQ(manager.LoadPlugin("UI\\P"), S_OK);
  ASSERT_EQ(manager.Plugins().count, 1);
  CVLPlugin* plugin = manager.Plugins().At<CVLPlugin>(0);
  auto* other = new CVLWnd(&manager.UiHost());
  manager.RootFrame()->AddChild(other);
  plugin->AddControl(button);
  plugin->AddControl(other);
  manager.RootFrame()->FreeChild(other);  // gone before the plug-in
  EXPECT_EQ(plugin->Windows().count, 1);
  // Reset while a handler runs: the windows go when the dispatch ends.
  handlers["Button:onclick"] = [plugin](CVLWnd&) { plugin->Reset(); };
  manager.HandleInputMessage({kLButtonDown, 1, Point(20, 20)});
  manager.HandleInputMessage({kLButtonUp, 0, Point(20, 20)});
  EXPECT_EQ(manager.RootFrame()->ChildCount(), 0);
  EXPECT_EQ(manager.UiHost().LiveCount(), 2u);
}

}  // namespace
