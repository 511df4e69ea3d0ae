// Effect controllers over model resources written by the builder from
// records made in the test, loaded at once through a resource manager with
// a recording device; textures are stand-ins that always have a device
// texture.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/gfx/sprite_texture.h"
#include "engine/model/effects/particle_controller.h"
#include "engine/model/effects/ribbon_controller.h"
#include "engine/model/render_presets.h"
#include "engine/resource/resource_key.h"
#include "platform/gfx/recording_device.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tools/model-builder/model_parts.h"
#include "tools/model-builder/model_writer.h"

namespace effects_test {

using namespace VL3D;

// Holds the address of the fixture's `raw_` rather than a device pointer, so it sees the device
// assigned in SetUp and creates its texture lazily.
class StandInTexture : public VL3D::testing::TestResource, public ISpriteTexture {
 public:
  // Complete without a file, so it never waits on a load.
  explicit StandInTexture(platform::gfx::IDevice** device) : TestResource(nullptr), device_(device) {
    // Constructed with no file, so it is marked complete on creation.
    withoutFile = true;
  }
  // A white 2 x 2 texture, made on first use.
  platform::gfx::ITexture* SpriteTextureAt(float) override {
    // Returns the cached texture. With no device yet it returns null, and a later call retries the
    // creation.
    if (texture_ || *device_ == nullptr) return texture_.get();
    // Creates a 2 x 2 texture with one level, 32-bit ARGB, in the managed pool; a failed creation
    // returns null.
    if (Failed((*device_)->CreateTexture(2, 2, 1, 0, platform::gfx::kFormatA8R8G8B8,
                                         platform::gfx::kPoolManaged, texture_)))
      return nullptr;
    platform::gfx::LockedRect locked;
    // If the lock fails, the texture is still returned but stays unfilled.
    if (Succeeded(texture_->LockRect(0, locked, nullptr, 0))) {
      // Two 32-bit pixels make 8 bytes per row. Rows are stepped by the locked pitch, which can
      // exceed 8.
      const uint32_t white[2] = {0xFFFFFFFF, 0xFFFFFFFF};
      for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, white, 8);
      texture_->UnlockRect(0);
    }
    return texture_.get();
  }

 private:
  platform::gfx::IDevice** device_;
  std::unique_ptr<platform::gfx::ITexture> texture_;
};

// One texture, one material on it (filter mode given), pivots for ids 0-1.
inline Qmx::ModelData BaseModel(uint32_t filterMode = 0) {
  // Emitters built by the helpers use node id 1, which takes pivot (0, 10, 0).
  Qmx::ModelData m;
  m.textures = {{0, "Spark.dds", 0}};
  Qmx::Layer layer;
  layer.filterMode = filterMode;
  m.materials = {{0, 0, {layer}}};
  m.pivots = {{0, 0, 0}, {0, 10, 0}};
  return m;
}

// Ribbon records: 2 units above and below, opaque white, one atlas cell; the rate and lifespan
// come from the caller.
inline Qmx::RibbonEmitterData Ribbon(uint32_t rate, float lifespan) {
  Qmx::RibbonEmitterData d;
  d.heightAbove = d.heightBelow = 2.0f;
  d.alpha = 1.0f;
  d.color = {1, 1, 1};
  d.lifespan = lifespan;
  d.emissionRate = rate;
  d.rows = d.columns = 1;
  return d;
}

// Particle records: speed 10, three segments all white, fully opaque and scaled 1, one atlas cell.
inline Qmx::ParticleEmitterData Particles(float rate, float lifespan) {
  Qmx::ParticleEmitterData d;
  d.speed = 10.0f;
  d.lifespan = lifespan;
  d.emissionRate = rate;
  d.rows = d.columns = 1;
  d.time = 0.5f;
  d.segmentColors = {Vector3{1, 1, 1}, Vector3{1, 1, 1}, Vector3{1, 1, 1}};
  d.segmentAlphas = {255, 255, 255};
  d.segmentScaling = {1, 1, 1};
  return d;
}

class EffectsFixture : public ::testing::Test {
 protected:
  // Creates a 16 x 16 recording device. Both factories capture `this`, and the model factory reads
  // `device_` each time it is called.
  void SetUp() override {
    platform::gfx::PresentParameters p;
    p.backBufferWidth = p.backBufferHeight = 16;
    ASSERT_EQ(driver_.CreateDevice(nullptr, 0, p, device_), S_OK);
    raw_ = device_.get();
    manager_.SetModelFactory([this] { return new Qmx::CVLQmxModel([this] { return device_.get(); }); });
    manager_.SetTextureFactory([this](int32_t) { return new StandInTexture(&raw_); });
  }
  void TearDown() override {
    // Releases the shared quad buffers first, then releases once each model pointer that Load
    // stored.
    Qmx::ReleaseSharedQuadBuffers();
    for (Qmx::CVLQmxModel* m : models_) m->Release();
  }

  // The model loaded from the records (released by the fixture).
  Qmx::CVLQmxModel* Load(const Qmx::ModelData& model) {
    // Names follow the count of models already loaded (`m0.mdx`, `m1.mdx`, ...), so each Load
    // writes a fresh file.
    const std::string name = "Models\\m" + std::to_string(models_.size()) + ".mdx";
    const std::vector<uint8_t> bytes = ModelBuilder::WriteModel(model);
    host_.files[name] = std::string(bytes.begin(), bytes.end());
    CVLResourceBase* resource = nullptr;
    manager_.LoadModel(&resource, ResourceKey(name).c_str(), name.c_str(), false);
    auto* loaded = static_cast<Qmx::CVLQmxModel*>(resource);
    // A failed load is only recorded as a test failure; the pointer is still stored and returned.
    EXPECT_TRUE(loaded != nullptr && loaded->IsLoaded());
    models_.push_back(loaded);
    return loaded;
  }

  std::unique_ptr<CVLRibbonController> MakeRibbon(const Qmx::RibbonEmitterData& data,
                                                  uint32_t filterMode = 0) {
    Qmx::ModelData m = BaseModel(filterMode);
    m.ribbonEmitters = {{ModelBuilder::MakeNode("Trail", 1, -1), data, {}}};
    Qmx::CVLQmxModel* model = Load(m);
    auto ribbon = std::make_unique<CVLRibbonController>();
    // Init receives the loaded resource's own first ribbon record, not the caller's `data`.
    EXPECT_EQ(ribbon->Init(model, &model->Records().ribbonEmitters[0]), S_OK);
    return ribbon;
  }

  std::unique_ptr<CVLParticleController> MakeParticles(const Qmx::ParticleEmitterData& data,
                                                       Qmx::TrackList tracks = {}, uint32_t flags = 0) {
    Qmx::ModelData m = BaseModel();
    m.particleEmitters = {{ModelBuilder::MakeNode("Sparks", 1, -1), data, std::move(tracks)}};
    // Flags are set on the node after MakeNode builds it.
    m.particleEmitters[0].node.flags = flags;
    Qmx::CVLQmxModel* model = Load(m);
    auto particles = std::make_unique<CVLParticleController>();
    EXPECT_EQ(particles->Init(model, &model->Records().particleEmitters[0]), S_OK);
    return particles;
  }

  // Calls of the log that start with the prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : log_.calls) {
      // `rfind` from position 0 tests only whether the call starts with the prefix.
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }

  // Declared before `driver_`, which stores a reference to it; likewise `host_` comes before
  // `manager_`, so both are built first.
  platform::gfx::RecordingLog log_;
  platform::gfx::RecordingDriver driver_{log_};
  std::unique_ptr<platform::gfx::IDevice> device_;
  platform::gfx::IDevice* raw_ = nullptr;
  VL3D::testing::FakeHost host_;
  CVLResManager manager_{&host_};
  std::vector<Qmx::CVLQmxModel*> models_;
};

}  // namespace effects_test
