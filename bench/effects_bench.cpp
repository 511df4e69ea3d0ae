// Particle effects per frame: 20 emitters of about 500 live particles each
// stepped (ageing, emission, motion, size, colour, cells and facing) and
// drawn in batches of 100 with a world matrix per particle, on the recording
// device. The anchor is drawing the same number of static quads through the
// same shared buffers in batches of 100; the figure is the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/gfx/sprite_texture.h"
#include "engine/model/effects/particle_controller.h"
#include "engine/model/render_presets.h"
#include "engine/resource/resource_key.h"
#include "platform/gfx/recording_device.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tools/model-builder/model_parts.h"
#include "tools/model-builder/model_writer.h"

namespace {

using namespace VL3D;
namespace gfx = platform::gfx;

constexpr int kEmitters = 20;
// One frame at 60 frames per second, used for the warm-up and for each timed update.
constexpr float kFrame = 1.0f / 60;

// A texture resource that needs no file: Parse succeeds with nothing to read, and the texture is
// created on the first request as a 1 x 1 managed A8R8G8B8 texture and returned again on later
// requests.
class BenchTexture : public CVLResourceBase, public ISpriteTexture {
 public:
  explicit BenchTexture(gfx::IDevice* device) : device_(device) {}
  gfx::ITexture* SpriteTextureAt(float) override {
    if (!texture_) device_->CreateTexture(1, 1, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, texture_);
    return texture_.get();
  }

 protected:
  HRESULT Parse() override { return S_OK; }

 private:
  gfx::IDevice* device_;
  std::unique_ptr<gfx::ITexture> texture_;
};

// Emitters of rate 500 and a lifespan of 1 s: about 500 live once warm.
std::vector<uint8_t> EmitterModel() {
  Qmx::ModelData m;
  m.textures = {{0, "Spark.dds", 0}};
  Qmx::ParticleEmitterData d;
  d.speed = 40.0f;
  d.variation = 0.3f;
  d.latitude = 30.0f;
  d.lifespan = 1.0f;
  d.emissionRate = 500.0f;
  d.length = d.width = 20.0f;
  d.rows = d.columns = 4;
  d.headOrTail = 0;
  d.time = 0.5f;
  d.segmentColors = {Vector3{1, 0, 0}, Vector3{1, 1, 0}, Vector3{1, 1, 1}};
  d.segmentAlphas = {255, 200, 0};
  d.segmentScaling = {2, 4, 1};
  d.headIntervals = {0, 15, 1};
  m.particleEmitters = {{ModelBuilder::MakeNode("Sparks", 0, -1), d, {}}};
  m.pivots = {{0, 0, 0}};
  return ModelBuilder::WriteModel(m);
}

void BM_ParticleEffectsFrame(benchmark::State& state) {
  gfx::RecordingLog log;
  gfx::RecordingDriver driver{log};
  std::unique_ptr<gfx::IDevice> device;
  gfx::PresentParameters p;
  p.backBufferWidth = p.backBufferHeight = 16;
  if (driver.CreateDevice(nullptr, 0, p, device) != S_OK) return state.SkipWithError("no device");
  testing::FakeHost host;
  CVLResManager manager{&host};
  // Both factories capture device by reference and read it when called, so device must stay alive
  // until the model is released at the end.
  manager.SetModelFactory([&] { return new Qmx::CVLQmxModel([&] { return device.get(); }); });
  manager.SetTextureFactory([&](int32_t) { return new BenchTexture(device.get()); });
  const std::vector<uint8_t> bytes = EmitterModel();
  // The resource manager reads the model's bytes from the fake host's file table under this path.
  host.files["Models\\sparks.mdx"] = std::string(bytes.begin(), bytes.end());
  CVLResourceBase* resource = nullptr;
  manager.LoadModel(&resource, ResourceKey("Models\\sparks.mdx").c_str(), "Models\\sparks.mdx", false);
  auto* model = static_cast<Qmx::CVLQmxModel*>(resource);
  if (model == nullptr || !model->IsLoaded()) return state.SkipWithError("the model did not load");

  std::vector<std::unique_ptr<CVLParticleController>> emitters;
  for (int e = 0; e < kEmitters; ++e) {
    auto c = std::make_unique<CVLParticleController>();
    // Every controller is initialised from the same first emitter record of the one loaded model.
    c->Init(model, &model->Records().particleEmitters[0]);
    // Emitters sit 30 units apart along x, so emitter 19 is at x 570.
    c->SetWorldMatrix(MatrixTranslation(float(e) * 30, 0, 0));
    emitters.push_back(std::move(c));
  }
  const Vector3 eye{300, 50, -400};
  // 90 frames is 1.5 s of simulated time, longer than the 1 s lifespan, so particle counts have
  // settled before timing begins.
  for (int f = 0; f < 90; ++f) {
    for (auto& c : emitters) c->Update(kFrame, eye);
  }
  uint32_t live = 0;
  for (auto& c : emitters) live += c->LiveCount();
  // 20 x 450 = 9,000: with fewer live particles in total, the run is skipped instead of reporting
  // a ratio for a lighter load.
  if (live < kEmitters * 450) return state.SkipWithError("the emitters did not warm up");

  // The anchor: as many static quads, drawn through the same buffers.
  std::vector<Effects::Quad> quads(live);
  for (uint32_t q = 0; q < live; ++q) {
    // Quads are laid out 100 to a row: quad 250 gets x 50 and y 2, and k gives its four corners
    // distinct z values.
    for (int k = 0; k < 4; ++k) quads[q].vertex[k].position = {float(q % 100), float(q / 100), float(k)};
  }
  gfx::IVertexBuffer* shared = Qmx::SharedQuadBuffers(*device).vertices;

  std::chrono::duration<double, std::micro> still{0}, effects{0};
  double liveSum = 0;
  for (auto _ : state) {
    // The recording log is emptied each iteration so that it does not grow across the run.
    log.calls.clear();
    auto t0 = std::chrono::steady_clock::now();
    Qmx::BindSkinnedQuadBuffers(*device);
    // Batches of kQuadCount, the last one cut short by min: if kQuadCount is 100 and live is
    // 9,950, there are 100 batches and the last holds 50.
    for (uint32_t q = 0; q < live; q += Qmx::kQuadCount) {
      const uint32_t n = std::min<uint32_t>(Qmx::kQuadCount, live - q);
      Effects::DrawQuadBatch(*device, *shared, &quads[q], n);
    }
    auto t1 = std::chrono::steady_clock::now();
    // Emptied again between the two timed spans, so the effects part starts with an empty log as
    // the static part did.
    log.calls.clear();
    auto t2 = std::chrono::steady_clock::now();
    for (auto& c : emitters) c->Update(kFrame, eye);
    for (auto& c : emitters) c->Render(*device);
    auto t3 = std::chrono::steady_clock::now();
    still += t1 - t0;
    effects += t3 - t2;
    // The sum covers all emitters, so live_particles reports the total per iteration, not the
    // count per emitter.
    for (auto& c : emitters) liveSum += c->LiveCount();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["live_particles"] = liveSum / n;
  state.counters["us_static_quads"] = still.count() / n;
  state.counters["us_effects"] = effects.count() / n;
  // The figure is the effects time as a multiple of the static quads time, summed over the same
  // iterations.
  state.counters["x_static"] = effects.count() / still.count();
  // Controllers are destroyed before the shared buffers are released and the model they were
  // initialised from is released.
  emitters.clear();
  Qmx::ReleaseSharedQuadBuffers();
  model->Release();
}
BENCHMARK(BM_ParticleEffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
