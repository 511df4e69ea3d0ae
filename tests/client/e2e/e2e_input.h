// What a person does to a whole client, through its window's own event
// queue, and what they see: mouse moves and clicks pushed as SDL events,
// points of the home as window pixels, frames read back.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/gfx/png_file.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/support/shot_path.h"

namespace e2e::input {

using VL3D::Vector3;

// Where a world point shows in the client's window, in window pixels.
inline SDL_Point OnScreen(Client& client, Vector3 world) {
  int width = 0, height = 0;
  SDL_GetWindowSize(client.Window(), &width, &height);
  client.Game().Scene().Camera().WorldToScreen(
      &world, {0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f, 1.0f});
  return {static_cast<int>(std::lround(world.x)), static_cast<int>(std::lround(world.y))};
}

inline bool Inside(Client& client, SDL_Point p) {
  int width = 0, height = 0;
  SDL_GetWindowSize(client.Window(), &width, &height);
  return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
}

// What a person does: the mouse moves onto the point (from a pixel beside
// it, as a real move reports), then the left button goes down and up, all
// through the window's own event queue.
inline void PushMouse(Client& client, Uint32 type, SDL_Point p) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.windowID = SDL_GetWindowID(client.Window());
    event.motion.x = p.x;
    event.motion.y = p.y;
    event.motion.xrel = event.motion.yrel = 1;
  } else {
    event.button.windowID = SDL_GetWindowID(client.Window());
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = p.x;
    event.button.y = p.y;
  }
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}
inline void Click(Client& client, SDL_Point p) {
  PushMouse(client, SDL_MOUSEBUTTONDOWN, p);
  PushMouse(client, SDL_MOUSEBUTTONUP, p);
}

// Runs the client's frames until the condition holds on its game thread.
inline bool FramesUntil(Client& client, const std::function<bool()>& done, int frames = 1800) {
  for (int i = 0; i < frames; ++i) {
    bool met = false;
    client.OnGameThread([&](platform::gfx::IDevice*) { met = done(); });
    if (met) return true;
  }
  return false;
}

// The user clicks their way into their own home: once the main UI and the
// instant-message login are there (the enter request goes through that
// service), enters, and waits until the home is built and drawn.
inline testing::AssertionResult EnterOwnHome(Client& client) {
  std::string last;
  if (!client.LuaUntil("return RVHome_Bar ~= nil and RVMain.imReady", "true", &last))
    return testing::AssertionFailure() << "no main UI with the IM login: " << last;
  client.Lua("RVMain.VisitHome()");
  if (!client.LuaUntil("return RVHome.inHome", "true", &last))
    return testing::AssertionFailure() << "not in the home: " << last;
  if (!FramesUntil(client,
                   [&] { return client.Game().Scene().RenderHome() && client.Game().Scene().SceneReady(); }))
    return testing::AssertionFailure() << "the home was not built and drawn";
  return testing::AssertionSuccess();
}

// The frame as the device holds it, written next to the build under name.
inline platform::gfx::Image ReadFrame(Client& client, const char* name) {
  platform::gfx::Image image;
  client.OnGameThread([&](platform::gfx::IDevice* device) {
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->ReadBackBuffer(image), S_OK);
  });
  EXPECT_EQ(platform::gfx::WritePngFile(image, orv_test::ShotPath(name)), S_OK);
  return image;
}

}  // namespace e2e::input
