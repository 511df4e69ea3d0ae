// What the end-to-end tests of people in a home share: where avatars are
// in a client's scene, the main UI's controls clicked as a person does,
// the owner at home with a friend ready to visit, the camera put where a
// test looks from, and colours read from a frame; a friend visiting and
// the owner saving.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "client/scene/rv_scene.h"
#include "engine/camera/camera.h"
#include "engine/math/matrix.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_input.h"
#include "tests/client/e2e/e2e_standins.h"

namespace e2e::home {

using VL3D::Vector3;
using VL3D::Game::CRVPlayer;

// The demo home's floor top, where a standing avatar's feet are.
inline constexpr float kFloorTop = 4.0f;

inline float Apart(const Vector3& a, const Vector3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The avatar of a user as the client's scene holds it; null when absent.
// Game thread.
inline CRVPlayer* AvatarIn(Client& client, uint32_t userId) {
  const auto& avatars = client.Game().Scene().Avatars();
  const auto found = avatars.find(userId);
  return found != avatars.end() ? found->second : nullptr;
}

// Standing still on the floor. Game thread.
inline bool Settled(const CRVPlayer* avatar) {
  return avatar != nullptr && avatar->Movement() == 0 && avatar->LastCharacterState() == 0 &&
         std::fabs(avatar->Position().y - kFloorTop) < 2.0f;
}

inline void RunFrames(Client& client, int count) {
  for (int i = 0; i < count; ++i) client.OnGameThread([](platform::gfx::IDevice*) {});
}

// What a person does with a control of the main UI: moves onto its middle
// and clicks it.
inline void ClickControl(Client& client, const std::string& name) {
  const std::string box = client.Lua("local w = " + name + "; return string.format('%d %d %d %d', " +
                                     "w:GetAbsLeft(), w:GetAbsTop(), w:GetAbsRight(), w:GetAbsBottom())");
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(box.c_str(), "%d %d %d %d", &left, &top, &right, &bottom), 4) << name << ": " << box;
  const SDL_Point at{(left + right) / 2, (top + bottom) / 2};
  input::PushMouse(client, SDL_MOUSEMOTION, at);
  input::Click(client, at);
}

// "demo" enters its home (by its scripts); "guest" has the main UI with
// demo in its friends list.
inline bool OwnerAtHomeAndFriendInTheMainUi(Client& demo, Client& guest, std::string& last) {
  if (!demo.Started() || !guest.Started()) return last = "a client did not start", false;
  if (!demo.LuaUntil("return RVHome_Bar ~= nil and RVMain.imReady", "true", &last)) return false;
  demo.Lua("RVMain.VisitHome()");
  return demo.LuaUntil("return RVHome.inHome", "true", &last) &&
         guest.LuaUntil("return RVMain.imReady and RVMain_Friends:FindItem(1001) == 0", "true", &last);
}

// Guest picks demo in the friends panel and visits; the home is built and
// the side panels are put away, as a person may move them aside.
inline testing::AssertionResult GuestVisits(Client& guest) {
  std::string last;
  guest.Lua("RVMain_Friends:SetSelectionItem(0); RVHome.VisitFriendClicked()");
  if (!guest.LuaUntil("return RVHome.inHome and IsUserInHome(1001)", "true", &last))
    return testing::AssertionFailure() << "not in demo's home: " << last;
  guest.Lua("RVMain_ChatFrame:SetVisible(false); RVMain_FriendFrame:SetVisible(false)");
  if (!input::FramesUntil(
          guest, [&] { return guest.Game().Scene().SceneReady() && Settled(AvatarIn(guest, kGuest)); }))
    return testing::AssertionFailure() << "the home was not built with the guest standing in it";
  return testing::AssertionSuccess();
}

// Demo, at home with guest in the home, saves its arrangement as it stands
// ("布置", then "保存"); guest's client hears that the home changed.
inline testing::AssertionResult OwnerSaves(Client& demo, Client& guest) {
  guest.Lua(
      "RVSaveSeen = {changed = 0}; "
      "AddEventHandler('OnThisHomeDecoChanged', 'RVSaveSeen', function() RVSaveSeen.changed = "
      "RVSaveSeen.changed + 1 end)");
  std::string last;
  if (demo.Lua("return RVHome.EditClicked()") != "true") return testing::AssertionFailure() << "no edit mode";
  if (demo.Lua("return RVHome.SaveClicked()") != "true") return testing::AssertionFailure() << "not saved";
  if (!demo.LuaUntil("return RVHome.saved", "0", &last))
    return testing::AssertionFailure() << "the server did not take the save: " << last;
  if (!guest.LuaUntil("return RVSaveSeen.changed", "1", &last))
    return testing::AssertionFailure() << "guest's home did not change: " << last;
  return testing::AssertionSuccess();
}

// The camera, free of the avatar's facing, looks along `facing` at the
// followed avatar's upper body from `offset` (in the camera's turned frame).
inline void PlaceCamera(Client& client, const Vector3& facing, const Vector3& offset) {
  client.OnGameThread([&](platform::gfx::IDevice*) {
    VL3D::CVLCamera& camera = client.Game().Scene().Camera();
    camera.followFacing = 0;
    camera.facing = VL3D::Vec3Normalize(facing);
    camera.SetYaw(0.0f);
    camera.SetPitch(0.0f);
    camera.baseYaw = camera.basePitch = camera.yawAccumulator = camera.pitchAccumulator = 0.0f;
    camera.lookOffset = {0.0f, 100.0f, 0.0f};
    camera.SetOrbitOffsetTarget(offset);
    camera.SetOrbitOffset(offset);
    camera.springOn = 0;
  });
  RunFrames(client, 5);
}

// A colour channel by its place in an ARGB pixel.
enum Channel { kBlue = 0, kGreen = 8, kRed = 16 };

// The mean of one channel over a square of the given half edge around a
// point, clipped to the image.
inline double Mean(const platform::gfx::Image& image, SDL_Point at, int half, Channel channel) {
  double sum = 0;
  int count = 0;
  for (int y = std::max(at.y - half, 0); y <= at.y + half && y < int(image.height); ++y) {
    for (int x = std::max(at.x - half, 0); x <= at.x + half && x < int(image.width); ++x, ++count)
      sum += (image.At(uint32_t(x), uint32_t(y)) >> channel) & 0xFF;
  }
  return count ? sum / count : 0;
}

// The shade of one pixel: 0 black to 765 white.
inline uint32_t Shade(platform::gfx::Color c) {
  return ((c >> kRed) & 0xFF) + ((c >> kGreen) & 0xFF) + ((c >> kBlue) & 0xFF);
}

// The avatar's shirt, beside the buttons down its middle, on the screen.
// Game thread.
inline SDL_Point ShirtOnScreen(Client& client, const CRVPlayer& avatar) {
  return input::OnScreen(client, VL3D::Vec3TransformCoord({10, 120, 0}, avatar.World()));
}

// The demo avatar's shirt is blue, and nothing around it in the home is.
inline bool ShirtShows(const platform::gfx::Image& image, SDL_Point shirt) {
  return Mean(image, shirt, 3, kBlue) > Mean(image, shirt, 3, kRed) + 30;
}

// Frames until the avatar's shirt shows in the client's picture; image is
// the last frame read and shirt where the shirt was looked for.
inline bool ShirtSeen(Client& client, const CRVPlayer& avatar, platform::gfx::Image& image,
                      SDL_Point& shirt) {
  return input::FramesUntil(client, [&] {
    platform::gfx::IDevice* device = client.Game().Graphic().Device();
    shirt = ShirtOnScreen(client, avatar);
    return device != nullptr && device->ReadBackBuffer(image) == S_OK && ShirtShows(image, shirt);
  });
}

}  // namespace e2e::home
