// A home's frame on the OpenGL device (llvmpipe on SDL's offscreen driver):
// 50 avatars and 200 pieces of the demo furniture stepped (movement,
// physics, animation) and drawn by the home's pass, against an empty frame
// (the same clear, scene and present with nothing drawn), each until its
// pixels are done. The figure is the ratio; the draw calls of one frame are
// reported beside it.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "bench/offscreen_gl_device.h"
#include "bench/step_timing.h"
#include "client/scene/rv_scene.h"
#include "engine/gfx/sprite_texture.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/render_states.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tools/model-builder/description.h"
#include "tools/model-builder/model_writer.h"

namespace {

using namespace VL3D;
using namespace VL3D::Game;
namespace gfx = platform::gfx;
using orv_bench::Microseconds;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kAvatars = 50, kPieces = 200;

std::string SourceFile(const std::string& relative) {
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A one-colour texture made on first draw.
class FlatTexture : public CVLResourceBase, public ISpriteTexture {
 public:
  explicit FlatTexture(gfx::IDevice* device) : device_(device) {}
  bool SetUpWithoutFile() override {
    SetLoaded(true);
    SetState(kResourceLoaded);
    return true;
  }
  gfx::ITexture* SpriteTextureAt(float) override {
    if (!texture_ &&
        device_->CreateTexture(1, 1, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, texture_) == S_OK) {
      gfx::LockedRect locked;
      if (texture_->LockRect(0, locked, nullptr, 0) == S_OK) {
        const uint32_t colour = 0xFFA07040;
        std::memcpy(locked.bits, &colour, 4);
        texture_->UnlockRect(0);
      }
    }
    return texture_.get();
  }

 private:
  gfx::IDevice* device_;
  std::unique_ptr<gfx::ITexture> texture_;
};

gfx::Matrix ToDevice(const Matrix& m) {
  gfx::Matrix out;
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

void BM_HomeFrame50Avatars200PiecesVsEmptyFrame(benchmark::State& state) {
  orv_bench::OffscreenGlDevice gl("home", kWidth, kHeight);
  gfx::IDevice* device = gl.Device();
  if (device == nullptr) return state.SkipWithError("no device");
  {
    testing::FakeHost host;
    host.programFolder = "P\\";
    CVLResManager manager{&host};
    manager.SetModelFactory([&] { return new Qmx::CVLQmxModel([&] { return device; }); });
    manager.SetTextureFactory([&](int32_t) { return new FlatTexture(device); });
    for (const char* name : {"avatar", "chair", "sofa", "bed", "floor", "wall", "portal"}) {
      Qmx::ModelData model;
      std::string error;
      ModelBuilder::ParseDescription(SourceFile(std::string("content/models/") + name + ".txt"), model,
                                     error);
      const std::vector<uint8_t> bytes = ModelBuilder::WriteModel(model);
      host.files[std::string("P\\Content\\models\\") + name + ".mdx"] =
          std::string(bytes.begin(), bytes.end());
    }
    const std::string runLua = SourceFile("content/files/Content/objlib/run.lua");
    CRVSceneScript script;
    script.Open([&](const char* path, std::string& bytes) {
      if (std::string(path) != kSceneStartScript) return E_FAIL;
      bytes = runLua;
      return S_OK;
    });
    CRVScriptBridge bridge(script);
    CRVSceneManager scene(bridge, script, &manager, nullptr);
    scene.InitView(kWidth, kHeight);
    scene.SetRenderHome(true);
    scene.Camera().focus = {0, 0, 400};
    const uint32_t goods[] = {180001, 180002, 180003, 180004, 180005};
    for (int i = 0; i < kPieces; ++i)
      scene.CreateHomeObject(goods[i % 5], uint32_t(i), uint32_t(i + 1),
                             {float(i % 20) * 120.0f - 1200.0f, 4.0f, float(i / 20) * 150.0f}, {});
    std::vector<std::unique_ptr<CRVPlayer>> avatars;
    for (int i = 0; i < kAvatars; ++i) {
      auto avatar = std::make_unique<CRVPlayer>(bridge, &manager);
      avatar->AddRef();
      PlayerEntry entry;
      entry.userId = uint32_t(i + 1);
      entry.roleId = 1;
      entry.position = {float(i % 10) * 80.0f - 400.0f, 4.0f, float(i / 10) * 80.0f + 100.0f};
      entry.movementCode = i % 2 ? uint32_t(kCodeWalk) : 0u;
      avatar->Enter(entry);
      avatar->LoadModel();
      avatars.push_back(std::move(avatar));
    }
    while (!host.jobs.empty()) host.RunNextJob();
    for (auto& avatar : avatars) scene.AddAvatar(*avatar);
    for (int i = 0; i < 5; ++i) scene.Step(1.0f / 60.0f);

    auto frame = [&](bool home) {
      gfx::IDevice& d = *device;
      if (home) scene.Step(1.0f / 60.0f);
      d.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF8090B0, 1.0f, 0);
      d.BeginScene();
      d.SetTransform(gfx::kTsProjection, ToDevice(scene.Camera().Projection()));
      d.SetTransform(gfx::kTsView, ToDevice(scene.Camera().View()));
      if (home) scene.DrawScene(d, 1.0f / 60.0f);
      d.EndScene();
      d.Present();
      // Until the pixels are there: the rasteriser works behind the calls.
      glFinish();
    };
    const auto* gl = dynamic_cast<const gfx::GlDevice*>(device);
    const uint64_t drawsBefore = gl != nullptr ? gl->DrawCalls() : 0;
    frame(true);
    const uint64_t draws = gl != nullptr ? gl->DrawCalls() - drawsBefore : 0;
    double home = 0, empty = 0;
    for (auto _ : state) {
      home += Microseconds([&] { frame(true); });
      empty += Microseconds([&] { frame(false); });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["us_home_frame"] = home / n;
    state.counters["us_empty_frame"] = empty / n;
    state.counters["home_vs_empty"] = home / empty;
    state.counters["visible_pieces"] = scene.VisibleObjects().count;
    state.counters["visible_avatars"] = scene.VisibleAvatars().count;
    state.counters["draws_per_frame"] = static_cast<double>(draws);
    for (auto& avatar : avatars) scene.RemoveAvatar(avatar->UserId());
  }
}
BENCHMARK(BM_HomeFrame50Avatars200PiecesVsEmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
