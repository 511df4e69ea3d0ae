// The per-frame step's delivery cadence and the input flags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/script/host/delivery_cadence.h"
#include "engine/script/host/plugin_manager.h"

namespace {

// Feeds each frame time, in order, to one fresh cadence and writes '1' where Advance reports a
// delivery and '0' where it does not. For example, nine 0.05 s frames give "001001001".
std::string Deliveries(std::vector<float> frames) {
  VL3D::DeliveryCadence cadence;
  std::string out;
  for (float dt : frames) out += cadence.Advance(dt) ? '1' : '0';
  return out;
}

// The cases require the gathered time to restart at zero after each delivery. With 0.05 s frames
// the sum is 0.15 on the third frame, which delivers, and the fourth frame starts again at 0.05.
// If a remainder were carried over, the second delivery would come on the fifth frame instead of
// the sixth.
TEST(DeliveryCadence, DeliversOnceMoreThanATenthHasGathered) {
  struct Case {
    const char* what;
    std::vector<float> frames;
    const char* expected;
  };
  const Case cases[] = {
      {"0.05 s frames: every third", std::vector<float>(9, 0.05f), "001001001"},
      {"0.11 s frames: every frame", std::vector<float>(5, 0.11f), "11111"},
      {"exactly 0.1 is not more", std::vector<float>(4, 0.1f), "0101"},
      {"one long frame", {0.01f, 0.5f, 0.01f}, "010"},
      {"idle frames", {0.0f, 0.0f, 0.2f}, "001"},
      {"a bad frame time does not stop deliveries", {NAN, 0.05f, 0.06f}, "001"},
  };
  // Each case gets its own cadence through Deliveries, and the streamed text names the case that
  // failed.
  for (const Case& c : cases) EXPECT_EQ(Deliveries(c.frames), c.expected) << c.what;
}

constexpr uint32_t kRButtonDown = 0x0204;
constexpr uint32_t kRButtonUp = 0x0205;

TEST(PluginManagerInput, RightDragOutsideTheUiHidesMouseMovesUntilRelease) {
  VL3D::RecordingNotifier notifier;
  VL3D::CVLPluginManager manager;
  manager.SetMessageNotifier(&notifier);
  // Before Init mouse input is off: nothing changes.
  manager.HandleInputMessage({kRButtonDown, 0, 0});
  // Before Init, a right press is ignored: forwarding stays on and mouse input stays off.
  EXPECT_TRUE(manager.MouseMoveForwarding());
  EXPECT_FALSE(manager.MouseInputOn());

  ASSERT_EQ(manager.Init(), S_OK);
  EXPECT_TRUE(manager.MouseInputOn());
  EXPECT_TRUE(manager.KeyboardTargetPresent());
  EXPECT_TRUE(manager.MouseMoveForwarding());
  // No window captures the press: the drag belongs to the scene.
  manager.HandleInputMessage({kRButtonDown, 0, (20 << 16) | 10});
  // The press position packs 20 into the high 16 bits and 10 into the low 16. Because no window
  // takes the press, mouse-move forwarding is turned off for the drag.
  EXPECT_FALSE(manager.MouseMoveForwarding());
  EXPECT_FALSE(manager.UiHoldsMouse());
  // Releasing the right button ends the drag, so forwarding comes back on.
  manager.HandleInputMessage({kRButtonUp, 0, 0});
  EXPECT_TRUE(manager.MouseMoveForwarding());
}

// Tick must leave the script stack at the height it found it. Running five steps means that a slot
// left behind by any step would change the height.
TEST(PluginManagerTick, TickKeepsTheScriptStack) {
  VL3D::RecordingNotifier notifier;
  VL3D::CVLPluginManager manager;
  manager.SetMessageNotifier(&notifier);
  ASSERT_EQ(manager.Init(), S_OK);
  lua_State* L = manager.ScriptState();
  int height = lua_gettop(L);
  for (int i = 0; i < 5; ++i) manager.Tick(0.05f);
  EXPECT_EQ(lua_gettop(L), height);
  manager.Shutdown();
}

}  // namespace

namespace {

// Stand-ins for controls: the lists only compare addresses.
template <class T>
T* Fake(int& slot) {
  // Turns an int's address into a T* that is only compared, never dereferenced. The int must
  // outlive every use of the pointer in the manager.
  return reinterpret_cast<T*>(&slot);
}

// Copies the list's pointers in order, so whole sequences can be compared in one expectation.
std::vector<void*> Items(const VL3D::PtrArray& list) {
  return std::vector<void*>(list.begin(), list.end());
}

TEST(PluginManagerLists, OffscreenControlsMoveToTheEndAndRichViewsQueueOnce) {
  VL3D::CVLPluginManager manager;
  int a = 0, b = 0, c = 0;
  using VL3D::UI::CVLRenderToTexture;
  manager.AddRenderToTexture(Fake<CVLRenderToTexture>(a));
  manager.AddRenderToTexture(Fake<CVLRenderToTexture>(b));
  // Adding an entry that is already present moves it to the end instead of duplicating it, and the
  // null added next is dropped. This leaves {b, a}.
  manager.AddRenderToTexture(Fake<CVLRenderToTexture>(a));
  manager.AddRenderToTexture(nullptr);
  EXPECT_EQ(Items(manager.RenderToTextureControls()), (std::vector<void*>{&b, &a}));
  manager.RemoveRenderToTexture(Fake<CVLRenderToTexture>(c));  // absent: no error
  manager.RemoveRenderToTexture(Fake<CVLRenderToTexture>(b));
  EXPECT_EQ(Items(manager.RenderToTextureControls()), (std::vector<void*>{&a}));

  using VL3D::UI::CVLRichView;
  manager.QueueRichViewLayout(Fake<CVLRichView>(a));
  manager.QueueRichViewLayout(Fake<CVLRichView>(b));
  // Queueing a rich view a second time keeps its first place, unlike the offscreen list, so the
  // queue stays {a, b}.
  manager.QueueRichViewLayout(Fake<CVLRichView>(a));
  EXPECT_EQ(Items(manager.QueuedRichViews()), (std::vector<void*>{&a, &b}));
  manager.UnqueueRichViewLayout(Fake<CVLRichView>(a));
  EXPECT_EQ(Items(manager.QueuedRichViews()), (std::vector<void*>{&b}));
  // ResetUI empties the rich-view queue but does not touch the offscreen list.
  manager.ResetUI();
  EXPECT_EQ(manager.QueuedRichViews().count, 0);
  EXPECT_EQ(manager.RenderToTextureControls().count, 1) << "offscreen controls unregister themselves";
}

}  // namespace
