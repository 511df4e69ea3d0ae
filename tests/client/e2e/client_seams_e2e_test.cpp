// Two places where the client hands work to its own parts, in a whole
// client against the stand-ins: a piece of the home picked up to be moved
// puts the pointer on it (the window moves the pointer), and a component
// asked for by a plug-in's script while that plug-in loads is not loaded
// inside the load.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "client/scene/rv_scene.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_input.h"
#include "tests/client/e2e/e2e_standins.h"

namespace {

using e2e::Client;
using namespace e2e::input;

class ClientSeams : public e2e::StandInsFixture {
 protected:
  void SetUp() override { StartStandIns({"Content.vlp", "config.vlp", "com/7.vlp", "com/7.cfg"}); }
};

// Where the pointer is, as the desktop has it.
SDL_Point Pointer() {
  SDL_Point p{};
  SDL_GetMouseState(&p.x, &p.y);
  return p;
}

// Frames of the client until the pointer is within a pixel of p.
bool PointerReaches(Client& client, SDL_Point p) {
  for (int frame = 0; frame < 60; ++frame) {
    if (std::abs(Pointer().x - p.x) <= 1 && std::abs(Pointer().y - p.y) <= 1) return true;
    client.OnGameThread([](platform::gfx::IDevice*) {});
  }
  return false;
}

// The owner picks the chair up to move it while the pointer rests in a
// corner of the window: the pointer goes to the chair, and the next small
// move of the mouse carries the chair a little, not to the corner.
TEST_F(ClientSeams, APiecePickedUpToMoveBringsThePointerToIt) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(EnterOwnHome(demo));
  ASSERT_EQ(demo.Lua("return RVHome.EditClicked()"), "true");
  const SDL_Point corner{12, 12};
  SDL_WarpMouseInWindow(demo.Window(), corner.x, corner.y);
  ASSERT_TRUE(PointerReaches(demo, corner));

  const VL3D::Game::CRVHomeObject* chair = nullptr;
  SDL_Point onScreen{};
  demo.OnGameThread([&](platform::gfx::IDevice*) {
    for (const auto& piece : demo.Game().Scene().EditObjects())
      if (piece->GoodsId() == 180001) chair = piece.get();
    if (chair != nullptr) onScreen = OnScreen(demo, chair->Position());
  });
  ASSERT_NE(chair, nullptr);
  ASSERT_TRUE(Inside(demo, onScreen));
  const std::string select = "return SelectObjectOnEditMode(" + std::to_string(chair->Value()) +
                             ", 180001, " + std::to_string(chair->Index()) + ", true)";
  ASSERT_EQ(demo.Lua(select), "true");
  EXPECT_TRUE(PointerReaches(demo, onScreen)) << "the pointer stayed at " << Pointer().x << "," << Pointer().y
                                              << ", the chair is at " << onScreen.x << "," << onScreen.y;

  VL3D::Vector3 before{}, after{};
  bool dragging = false;
  demo.OnGameThread([&](platform::gfx::IDevice*) {
    before = chair->Position();
    dragging = demo.Game().Scene().Dragging();
  });
  ASSERT_TRUE(dragging);
  // One pixel on from where the pointer is, as a mouse reports a move.
  PushMouse(demo, SDL_MOUSEMOTION, {Pointer().x + 1, Pointer().y + 1});
  for (int i = 0; i < 3; ++i) demo.OnGameThread([](platform::gfx::IDevice*) {});
  demo.OnGameThread([&](platform::gfx::IDevice*) { after = chair->Position(); });
  EXPECT_LT(std::hypot(after.x - before.x, after.z - before.z), 10.0f)
      << "the chair moved from " << before.x << "," << before.z << " to " << after.x << "," << after.z;
}

TEST_F(ClientSeams, AComponentAskedForWhileAPlugInLoadsIsNotLoadedInsideIt) {
  folder_.Write("program/Content/test/Asker/Asker.vuc", "#name:Asker\nAsker.lua\n");
  folder_.Write("program/Content/test/Asker/Asker.lua",
                "askedWhileLoading = LoadLocalApp(7)\nloadedWhileLoading = IsAppLoaded(7)\n");
  Client demo(root_, "demo", "secret", false);
  ASSERT_TRUE(demo.Started());
  std::string last;
  ASSERT_TRUE(demo.LuaUntil("return RVMain ~= nil and GetUserID() == 1001", "true", &last)) << last;
  HRESULT loaded = E_FAIL;
  demo.OnGameThread([&](platform::gfx::IDevice*) {
    loaded = demo.Game().PluginManager().LoadPlugin("Content\\test\\Asker");
  });
  ASSERT_EQ(loaded, S_OK);
  EXPECT_EQ(demo.Lua("return tostring(askedWhileLoading) .. ',' .. tostring(loadedWhileLoading)"),
            "false,false");
  EXPECT_EQ(demo.Lua("return tostring(IsAppLoaded(7))"), "false");
  // Asked for once no plug-in loads, it loads.
  EXPECT_EQ(demo.Lua("return LoadLocalApp(7)"), "true");
  EXPECT_EQ(demo.Lua("return tostring(IsAppLoaded(7))"), "true");
}

}  // namespace
