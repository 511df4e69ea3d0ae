// Model instances over model resources described in the builder's text,
// loaded at once through a resource manager with a recording device.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/model/instance/model.h"
#include "engine/resource/resource_key.h"
#include "platform/gfx/recording_device.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tools/model-builder/description.h"
#include "tools/model-builder/model_parts.h"
#include "tools/model-builder/model_writer.h"

namespace model_test {

using namespace VL3D;

// A box on bone 0 (which moves up 10 over each second of "walk"), an
// attachment point on the bone, and actions of several kinds.
inline constexpr char kFigure[] = R"(
model Figure 5
sequence stand 0 1000
sequence walk 1000 2000
sequence still 3000 3000
sequence jump 4000 4500 once
sequence idle1 5000 5100
sequence idle2 5100 5200
sequence idle3 5200 5300
texture Body.dds
material 0
geoset 0
box -1 0 -1 1 2 1 group 0
groups 0
bone 0 -1 Root at 0 0 0
translation 1000 0 0 0
translation 2000 0 10 0
attach 1 0 attach_hand at 5 1 0
attach 2 0 attach_namepoint at 0 3 0
)";

// A stick held by its grip point.
inline constexpr char kStick[] = R"(
model Stick 1
sequence hold 0 1000
texture Wood.dds
material 0
geoset 0
box 0 0 0 1 1 4 group 0
groups 0
bone 0 -1 Stick at 0 0 0
attach 1 0 attach_grip at 0 0 2
)";

class ModelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::gfx::PresentParameters p;
    p.backBufferWidth = p.backBufferHeight = 16;
    ASSERT_EQ(driver_.CreateDevice(nullptr, 0, p, device_), S_OK);
    manager_.SetModelFactory([this] { return new Qmx::CVLQmxModel([this] { return device_.get(); }); });
    manager_.SetTextureFactory([](int32_t) { return new VL3D::testing::TestResource(nullptr); });
  }

  // Loads never run are abandoned, so the manager can free what they held.
  void TearDown() override { host_.DropJobs(); }

  void AddModel(const std::string& name, const char* description, Qmx::ModelData* edited = nullptr) {
    Qmx::ModelData model;
    std::string error;
    ASSERT_TRUE(ModelBuilder::ParseDescription(description, model, error)) << error;
    if (edited != nullptr) {
      *edited = model;
      return;
    }
    Store(name, model);
  }
  void Store(const std::string& name, const Qmx::ModelData& model) {
    const std::vector<uint8_t> bytes = ModelBuilder::WriteModel(model);
    host_.files[name] = std::string(bytes.begin(), bytes.end());
  }

  // A resource (one reference for the caller), loaded at once or posted.
  Qmx::CVLQmxModel* Resource(const char* path, bool async = false) {
    CVLResourceBase* resource = nullptr;
    manager_.LoadModel(&resource, ResourceKey(path).c_str(), path, async);
    return static_cast<Qmx::CVLQmxModel*>(resource);
  }

  // A built instance of the file (counted once, so it animates).
  std::unique_ptr<CVLModel> Instance(const char* path) {
    auto model = std::make_unique<CVLModel>();
    model->AddRef();
    model->BindResource(Resource(path));
    EXPECT_EQ(model->EnsureReady(), 1);
    return model;
  }

  platform::gfx::RecordingLog log_;
  platform::gfx::RecordingDriver driver_{log_};
  std::unique_ptr<platform::gfx::IDevice> device_;
  VL3D::testing::FakeHost host_;
  CVLResManager manager_{&host_};
};

inline void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace model_test
