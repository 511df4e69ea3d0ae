// The demo home as a person sees it, with a whole client against the
// stand-ins under an X server of the test's own (web pages need one): the
// lit home with its textured floor, furniture and avatar and the welcome
// page on the screen, read back and written next to the build as
// home-demo-screenshot.png; and the home bar's "leave" and "back home"
// buttons clicked with mouse events pushed into the window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "client/scene/rv_scene.h"
#include "engine/math/matrix.h"
#include "engine/resource/texture/texture.h"
#include "platform/fs/path_resolver.h"
#include "platform/gfx/png_file.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_input.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/sdl_user.h"
#include "tests/support/shot_path.h"
#include "tests/support/temp_folder.h"
#include "tools/community-server/home_service.h"
#include "tools/community-server/im_service.h"
#include "tools/community-server/login_service.h"
#include "tools/standin/standin_server.h"

namespace cs = community_server;
namespace gfx = platform::gfx;
using e2e::Client;
using e2e::Credential;
using namespace e2e::input;
using VL3D::Vector3;

namespace {

const char* const kAlbum = "\xcf\xe0\xb2\xe1";

class HomeDemoEndToEnd : public e2e::StandInsWithPagesFixture {
 protected:
  // Moves onto the middle of a named control of the main UI and clicks it.
  static void ClickControl(Client& client, const std::string& name) {
    const std::string x = client.Lua("return (" + name + ":GetAbsLeft() + " + name + ":GetAbsRight()) / 2");
    const std::string y = client.Lua("return (" + name + ":GetAbsTop() + " + name + ":GetAbsBottom()) / 2");
    const SDL_Point at{static_cast<int>(std::stod(x)), static_cast<int>(std::stod(y))};
    PushMouse(client, SDL_MOUSEMOTION, at);
    Click(client, at);
  }
};

uint32_t Red(gfx::Color c) {
  return (c >> 16) & 0xFF;
}
uint32_t Green(gfx::Color c) {
  return (c >> 8) & 0xFF;
}
uint32_t Blue(gfx::Color c) {
  return c & 0xFF;
}

// The pixels of a square of the given half edge around (x, y), clipped.
std::vector<gfx::Color> Around(const gfx::Image& image, SDL_Point at, int half) {
  std::vector<gfx::Color> out;
  for (int y = at.y - half; y <= at.y + half; ++y) {
    for (int x = at.x - half; x <= at.x + half; ++x) {
      if (x >= 0 && y >= 0 && x < int(image.width) && y < int(image.height))
        out.push_back(image.At(uint32_t(x), uint32_t(y)));
    }
  }
  return out;
}

size_t Distinct(const std::vector<gfx::Color>& pixels) {
  return std::set<gfx::Color>(pixels.begin(), pixels.end()).size();
}

// The average of one channel.
double Mean(const std::vector<gfx::Color>& pixels, uint32_t (*channel)(gfx::Color)) {
  double sum = 0;
  for (gfx::Color c : pixels) sum += channel(c);
  return pixels.empty() ? 0 : sum / double(pixels.size());
}

// A rectangle of window pixels, edges included.
struct PixelBox {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  void Add(SDL_Point p) {
    left = std::min(left, p.x), top = std::min(top, p.y);
    right = std::max(right, p.x), bottom = std::max(bottom, p.y);
  }
  bool Meets(SDL_Point at, int half) const {
    return at.x + half >= left && at.x - half <= right && at.y + half >= top && at.y - half <= bottom;
  }
};

// Where the particles of a model can show on the screen now: the box each
// emitter's particles can reach over their life as its record describes
// them (spawned over the emitter's area, rising at the fastest speed for a
// whole life, leaning up to the latitude, and as large as the largest
// segment), carried into the world and projected. Game thread.
PixelBox ParticleReach(Client& client, const VL3D::CVLModel& model) {
  PixelBox box;
  const VL3D::Qmx::CVLQmxModel* resource = model.Resource();
  if (resource == nullptr) return box;
  const auto& records = resource->Records();
  for (const VL3D::Qmx::ParticleEmitter& emitter : records.particleEmitters) {
    const VL3D::Qmx::ParticleEmitterData& d = emitter.data;
    const int32_t id = emitter.node.objectId;
    const Vector3 pivot =
        id >= 0 && size_t(id) < records.pivots.size() ? records.pivots[size_t(id)] : Vector3{};
    const float rise = std::fabs(d.speed) * (1 + std::fabs(d.variation)) * d.lifespan;
    const float lean = rise * std::sin(std::min(std::fabs(d.latitude), 90.0f) * 3.14159265f / 180);
    const float size = 2 * std::max({d.segmentScaling.x, d.segmentScaling.y, d.segmentScaling.z});
    const Vector3 reach{d.length / 2 + lean + size, 0, d.width / 2 + lean + size};
    for (float x : {-reach.x, reach.x})
      for (float y : {-size, rise + size})
        for (float z : {-reach.z, reach.z})
          box.Add(OnScreen(client, VL3D::Vec3TransformCoord(pivot + Vector3{x, y, z}, model.World())));
  }
  return box;
}

TEST_F(HomeDemoEndToEnd, TheLitHomeShowsItsTexturesAndThePageOnTheScreen) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(EnterOwnHome(demo));

  // The scene script lit the home: lighting on, one sun.
  demo.OnGameThread([&](gfx::IDevice*) {
    EXPECT_TRUE(demo.Game().Scene().Lighting());
    EXPECT_EQ(demo.Game().Scene().LightCount(), 1);
  });
  // The screen's picture became the page of the static-content server, and
  // the web engine has drawn it.
  Vector3 screen{}, sofa{};
  std::vector<const VL3D::CVLModel*> sparkling;
  ASSERT_TRUE(FramesUntil(demo, [&] {
    sparkling.clear();
    for (const auto& object : demo.Game().Scene().HomeObjects()) {
      if (object->Resource() != nullptr && !object->Resource()->Records().particleEmitters.empty())
        sparkling.push_back(object.get());
      if (object->Property() == "sofa") sofa = object->Position();
      if (object->Property() != kAlbum) continue;
      screen = object->Position();
      for (const VL3D::LayoutRecord* record : object->FirstLayouts()) {
        auto* texture = dynamic_cast<VL3D::CVLTexture*>(record->texture);
        if (texture != nullptr && texture->Kind() == 2 && texture->GetD3DTexture() != nullptr &&
            std::string(texture->Name()).find("welcome.html") != std::string::npos)
          return true;
      }
    }
    return false;
  }));

  // Wait until the page shows on the screen: near its top left corner, the
  // page's orange, neither the dark picture the screen has before nor a
  // blank white page.
  gfx::Image image;
  std::vector<gfx::Color> onScreen, floor, shirt, cloth;
  // Bare planks left of the teleporter pad, clear of the avatar, the bed and
  // the sofa. The pad's sparks rise across the middle of the view, and how
  // many have risen by the frame the page first shows in depends on how fast
  // the machine is, so the sample keeps out of their reach.
  const Vector3 planks{-90, 0, -130};
  const int planksHalf = 12;
  SDL_Point floorAt{};
  bool sparksReachFloor = false;
  const auto orange = [&] {
    return Mean(onScreen, Red) > 180 && Mean(onScreen, Green) > 80 && Mean(onScreen, Green) < 200 &&
           Mean(onScreen, Blue) < 120;
  };
  const bool pageShown = FramesUntil(demo, [&] {
    gfx::IDevice* device = demo.Game().Graphic().Device();
    if (device == nullptr || device->ReadBackBuffer(image) != S_OK) return false;
    onScreen = Around(image, OnScreen(demo, screen + Vector3{-56, 186, -1}), 2);
    floorAt = OnScreen(demo, planks);
    floor = Around(image, floorAt, planksHalf);
    sparksReachFloor = std::any_of(sparkling.begin(), sparkling.end(), [&](const VL3D::CVLModel* model) {
      return ParticleReach(demo, *model).Meets(floorAt, planksHalf);
    });
    // Beside the buttons down the middle of the shirt, as the avatar stands now.
    for (const auto& [id, player] : demo.Game().Scene().Avatars())
      shirt = Around(image, OnScreen(demo, VL3D::Vec3TransformCoord({10, 120, 0}, player->World())), 3);
    cloth = Around(image, OnScreen(demo, sofa + Vector3{0, 20, -36}), 6);
    return orange();
  });
  ASSERT_EQ(gfx::WritePngFile(image, orv_test::ShotPath("home-demo-screenshot.png")), S_OK);
  EXPECT_TRUE(pageShown) << "the screen's corner: " << Mean(onScreen, Red) << ", " << Mean(onScreen, Green)
                         << ", " << Mean(onScreen, Blue);
  // Wood planks: many shades, warm (red over blue), with no spark in front.
  EXPECT_FALSE(sparkling.empty());
  EXPECT_FALSE(sparksReachFloor) << "the floor sample at " << floorAt.x << ", " << floorAt.y
                                 << " lies where the sparks can show";
  EXPECT_GT(Distinct(floor), 20u);
  EXPECT_GT(Mean(floor, Red), Mean(floor, Blue) + 20);
  // The avatar's blue shirt, the sofa's blue weave.
  EXPECT_GT(Mean(shirt, Blue), Mean(shirt, Red));
  EXPECT_GT(Distinct(cloth), 10u);
  EXPECT_GT(Mean(cloth, Blue), Mean(cloth, Red));
}

TEST_F(HomeDemoEndToEnd, TheHomeBarLeavesForTheMainUiAndComesBack) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(EnterOwnHome(demo));
  std::string last;
  EXPECT_EQ(demo.Lua("return RVMain_CenterFrame:GetVisible()"), "false");
  EXPECT_EQ(demo.Lua("return RVHome_Enter:GetVisible()"), "false");

  ClickControl(demo, "RVHome_Leave");
  ASSERT_TRUE(demo.LuaUntil("return IsRenderingHome()", "false", &last)) << last;
  // The main UI's middle is back, the bar offers only the way back in.
  EXPECT_EQ(demo.Lua("return RVMain_CenterFrame:GetVisible() and RVMain_Welcome:GetVisible()"), "true");
  EXPECT_EQ(demo.Lua("return RVHome_Enter:GetVisible()"), "true");
  EXPECT_EQ(demo.Lua("return RVHome_Edit:GetVisible() or RVHome_Say:GetVisible()"), "false");
  EXPECT_EQ(demo.Lua("return RVHome.inHome"), "true");  // still in the home for the others
  for (int i = 0; i < 10; ++i) demo.OnGameThread([](gfx::IDevice*) {});
  ReadFrame(demo, "home-demo-left.png");

  // Where the avatar stands (it has come down on the floor by now).
  const auto standing = [&] {
    Vector3 at{};
    demo.OnGameThread([&](gfx::IDevice*) { at = demo.Game().Scene().Avatars().at(e2e::kDemo)->Position(); });
    return at;
  };
  // Asked on the game thread: the avatar is running or walking.
  const auto running = [&] { return demo.Game().Scene().Avatars().at(e2e::kDemo)->Movement() != 0; };
  const Vector3 before = standing();
  // The forward key does nothing to an avatar the user cannot see.
  orv::test::SdlUser hands(orv::test::SdlUser::Queue(), SDL_GetWindowID(demo.Window()));
  hands.Key(SDL_SCANCODE_W, true);
  EXPECT_FALSE(FramesUntil(demo, running, 30));
  hands.Key(SDL_SCANCODE_W, false);
  ClickControl(demo, "RVHome_Enter");
  ASSERT_TRUE(demo.LuaUntil("return IsRenderingHome()", "true", &last)) << last;
  EXPECT_EQ(demo.Lua("return RVMain_CenterFrame:GetVisible()"), "false");
  EXPECT_EQ(demo.Lua("return RVHome_Leave:GetVisible() and RVHome_Say:GetVisible()"), "true");
  EXPECT_EQ(demo.Lua("return RVHome_Enter:GetVisible()"), "false");
  // The click on the button was the UI's: the avatar did not walk to the
  // point of the home behind it.
  for (int i = 0; i < 60; ++i) demo.OnGameThread([](gfx::IDevice*) {});
  const Vector3 after = standing();
  EXPECT_LT(std::hypot(after.x - before.x, after.z - before.z), 1.0f);
  // Drawn again, the home takes the key: the avatar runs while it is held.
  hands.Key(SDL_SCANCODE_W, true);
  EXPECT_TRUE(FramesUntil(demo, running));
  hands.Key(SDL_SCANCODE_W, false);
  EXPECT_TRUE(FramesUntil(demo, [&] { return !running(); }));

  // Leaving again, the title bar's "back to my home" also brings it back.
  ClickControl(demo, "RVHome_Leave");
  ASSERT_TRUE(demo.LuaUntil("return IsRenderingHome()", "false", &last)) << last;
  ClickControl(demo, "RVMain_VisitHome");
  ASSERT_TRUE(demo.LuaUntil("return IsRenderingHome()", "true", &last)) << last;
  EXPECT_EQ(demo.Lua("return RVHome.away"), "false");
}

}  // namespace
