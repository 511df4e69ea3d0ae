// A home's frame on the OpenGL device (llvmpipe on SDL's offscreen driver),
// built as the client builds it: the decoration through BuildHome (the
// garden's scene script with its lawn, sky, trees and lights, the home's
// floor and 200 pieces on the lawn behind it), the demo content as the
// build staged it, loaded until the scene is ready; 50 avatars on the
// floor, every other one running, the camera following one that stands.
// Each frame steps the scene (movement, physics, animation) and draws it
// with the home's pass, against an empty frame (the same clear, scene and
// present with nothing drawn), each kind in a loop of its own and each
// frame until its pixels are done (bench/steady_frames.h: home_vs_empty,
// own_cpu_vs_empty, heap_moves_per_frame and the frames' times), and what
// one frame held: home_ready, draws_per_frame, triangles_per_frame,
// visible_avatars, visible_pieces.
//
// With ORV_HOME_BENCH_PNG set, the first home frame is written there as a
// PNG (the same frame every run: the steps are fixed), to compare a change
// of the drawing path against the picture before it.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "bench/frame_counts.h"
#include "bench/offscreen_gl_device.h"
#include "bench/steady_frames.h"
#include "client/home/home_decoration.h"
#include "client/scene/rv_scene.h"
#include "client/scene/scene_script_functions.h"
#include "engine/model/render_presets.h"
#include "engine/resource/texture/texture.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "tests/engine/resource/resource_fakes.h"

namespace {

using namespace VL3D;
using namespace VL3D::Game;
namespace gfx = platform::gfx;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kAvatars = 50, kPieces = 200;
constexpr uint32_t kFollowedUser = 6;  // stands at the back of the crowd
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMostLoadingFrames = 10000;
// As the client: its far plane, its clear colour and culling.
constexpr float kFarPlane = 12000.0f;
constexpr gfx::Color kClearColour = 0xFF000000;
constexpr uint32_t kCullCounterClockwise = 3;

// The content as the build staged it: every file under the program folder
// "P\\" for the loaders and by its engine path for the scene's scripts.
bool StageContent(testing::FakeHost& host, std::map<std::string, std::string>& scripts) {
  const std::filesystem::path content = std::filesystem::path(ORV_BINARY_DIR) / "content/files/Content";
  std::error_code error;
  if (!std::filesystem::is_directory(content, error)) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
    if (!entry.is_regular_file()) continue;
    std::string name = "Content\\" + std::filesystem::relative(entry.path(), content).string();
    for (char& c : name)
      if (c == '/') c = '\\';
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    host.files["P\\" + name] = scripts[name] = bytes.str();
  }
  return true;
}

// The demo's garden and floor, and 200 pieces of the demo furniture in
// rows on the lawn behind the floor.
std::vector<uint8_t> CrowdedDecoration() {
  HomeDecoration home;
  home.sceneGoodsId = 160000;
  home.homeGoodsId = 170058;
  home.homePosition = {0, 40, 0};
  const uint32_t goods[] = {180001, 180002, 180003, 180004, 180005};
  for (int i = 0; i < kPieces; ++i) {
    const Float3 at{float(i % 20) * 120.0f - 1140.0f, 0.0f, float(i / 20) * 150.0f + 300.0f};
    home.objects.push_back({goods[i % 5], at, {}, uint32_t(i + 1)});
  }
  return WriteHomeDecoration(home);
}

class DeviceEnvironment final : public ITextureEnvironment {
 public:
  explicit DeviceEnvironment(gfx::IDevice* device) : device_(device) {}
  gfx::IDevice* Device() override { return device_; }

 private:
  gfx::IDevice* device_;
};

gfx::Matrix ToDevice(const Matrix& m) {
  gfx::Matrix out;
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

// 50 avatars on the floor in rows of ten, every other one running.
std::vector<std::unique_ptr<CRVPlayer>> Crowd(CRVScriptBridge& bridge, CVLResManager& manager) {
  std::vector<std::unique_ptr<CRVPlayer>> avatars;
  for (int i = 0; i < kAvatars; ++i) {
    auto avatar = std::make_unique<CRVPlayer>(bridge, &manager);
    avatar->AddRef();
    PlayerEntry entry;
    entry.userId = uint32_t(i + 1);
    entry.roleId = 1;
    entry.position = {float(i % 10) * 60.0f - 270.0f, 40.0f, float(i / 10) * 70.0f - 160.0f};
    entry.movementCode = i % 2 ? uint32_t(kCodeRun) : 0u;
    avatar->Enter(entry);
    avatar->LoadModel();
    avatars.push_back(std::move(avatar));
  }
  return avatars;
}

void WritePicture(gfx::IDevice& device, const char* path) {
  gfx::Image image;
  if (device.ReadBackBuffer(image) == S_OK) gfx::WritePngFile(image, path);
}

void BM_HomeFrame50Avatars200PiecesVsEmptyFrame(benchmark::State& state) {
  orv_bench::OffscreenGlDevice gl("home", kWidth, kHeight);
  gfx::IDevice* device = gl.Device();
  if (device == nullptr) return state.SkipWithError("no device");
  {
    testing::FakeHost host;
    host.programFolder = "P\\";
    std::map<std::string, std::string> scripts;
    if (!StageContent(host, scripts)) return state.SkipWithError("no staged content (build `program`)");
    DeviceEnvironment environment(device);
    CVLResManager manager{&host};
    manager.SetModelFactory([&] { return new Qmx::CVLQmxModel([&] { return device; }); });
    manager.SetTextureFactory([&](int32_t mips) { return CVLTexture::Create(&environment, mips); });
    CRVSceneScript script;
    CRVScriptBridge bridge(script);
    CRVSceneManager scene(bridge, script, &manager, nullptr);
    script.Open(
        [&](const char* path, std::string& bytes) {
          const auto found = scripts.find(path);
          if (found == scripts.end()) return E_FAIL;
          bytes = found->second;
          return S_OK;
        },
        SceneScriptFunctions(), &scene);
    scene.InitView(kWidth, kHeight);
    scene.Camera().zFar = kFarPlane;
    scene.SetRenderHome(true);

    const std::vector<uint8_t> decoration = CrowdedDecoration();
    scene.BuildHome(decoration.data(), static_cast<uint32_t>(decoration.size()));
    std::vector<std::unique_ptr<CRVPlayer>> avatars = Crowd(bridge, manager);
    for (auto& avatar : avatars) scene.AddAvatar(*avatar, avatar->UserId() != kFollowedUser);
    scene.FollowAvatar(kFollowedUser);
    const auto draw = [&](bool home) {
      gfx::IDevice& d = *device;
      if (home) scene.Step(kFrame);
      d.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kClearColour, 1.0f, 0);
      d.BeginScene();
      d.SetRenderState(gfx::kRsCullMode, kCullCounterClockwise);
      if (home) {
        d.SetTransform(gfx::kTsProjection, ToDevice(scene.Camera().Projection()));
        d.SetTransform(gfx::kTsView, ToDevice(scene.Camera().View()));
        scene.DrawScene(d, kFrame);
      }
      d.EndScene();
    };
    const auto frame = [&](bool home) {
      draw(home);
      device->Present();
    };
    // Until the pixels are there: the rasteriser works behind the calls.
    const auto finish = [] { glFinish(); };
    // Loading as the client loads: the loaders' jobs, a step and a frame
    // (models ask for their textures when first drawn) until the scene is
    // ready and a frame asked for nothing more.
    for (int i = 0; i < kMostLoadingFrames && (!scene.SceneReady() || !host.jobs.empty()); ++i) {
      while (!host.jobs.empty()) host.RunNextJob();
      frame(true);
      finish();
    }
    for (int i = 0; i < 5; ++i) {
      frame(true);
      finish();
    }
    orv_bench::ReportFrameCounts(state, *device, [&] { draw(true); });
    if (const char* path = std::getenv("ORV_HOME_BENCH_PNG")) WritePicture(*device, path);
    device->Present();
    finish();
    orv_bench::ReportFrameVsEmpty(state, "home", frame, finish);
    state.counters["home_ready"] = scene.SceneReady() ? 1 : 0;
    state.counters["visible_pieces"] = scene.VisibleObjects().count;
    state.counters["visible_avatars"] = scene.VisibleAvatars().count;
    for (auto& avatar : avatars) scene.RemoveAvatar(avatar->UserId());
  }
  Qmx::ReleaseSharedQuadBuffers();
}
BENCHMARK(BM_HomeFrame50Avatars200PiecesVsEmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
