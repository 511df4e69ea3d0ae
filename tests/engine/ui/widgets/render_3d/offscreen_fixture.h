// The 3D controls on the recording device: a plug-in manager whose UI
// resources hand out the device and a resource manager that loads models
// described in the builder's text at once; windows made in its UI and
// destroyed at the end.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/res_manager.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/looks/ui_resources.h"
#include "platform/gfx/recording_device.h"
#include "tests/engine/model/instance/color_texture.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tests/engine/ui/widgets/render_3d/device_resources.h"
#include "tests/engine/ui/window/ui_fixtures.h"
#include "tools/model-builder/description.h"
#include "tools/model-builder/model_writer.h"

namespace render3d_test {

using namespace VL3D;
namespace gfx = platform::gfx;
namespace vui = VL3D::UI;

class OffscreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::PresentParameters p;
    p.backBufferWidth = 64;
    p.backBufferHeight = 48;
    ASSERT_EQ(driver_.CreateDevice(nullptr, 0, p, device_), S_OK);
    manager_.SetModelFactory([this] { return new Qmx::CVLQmxModel([this] { return device_.get(); }); });
    manager_.SetTextureFactory(
        [this](int32_t) { return new model_test::ColorTexture([this] { return device_.get(); }); });
    resources_.device = device_.get();
    resources_.manager = &manager_;
    plugins_.SetUiDrawing(&painter_, &resources_);
    AddModelFile("Models\\box.mdx", kBox);
  }

  void TearDown() override {
    for (vui::CVLWnd* window : windows_) {
      if (plugins_.UiHost().IsLive(window)) plugins_.UiHost().Destroy(window);
    }
    host_.DropJobs();
  }

  void AddModelFile(const std::string& name, const char* description) {
    Qmx::ModelData model;
    std::string error;
    ASSERT_TRUE(ModelBuilder::ParseDescription(description, model, error)) << error;
    const std::vector<uint8_t> bytes = ModelBuilder::WriteModel(model);
    host_.files[host_.programFolder + name] = std::string(bytes.begin(), bytes.end());
  }

  // Files are looked for below the program folder.
  // A parentless control of the manager's UI at (10, 20).
  template <class Control>
  Control* Make(const char* name, int32_t width, int32_t height) {
    auto* control = new Control(&plugins_.UiHost());
    control->SetName(name);
    control->SetPosition(10, 20, false, false);
    control->SetSize(width, height, false, false);
    windows_.push_back(control);
    return control;
  }

  size_t CountCalls(const std::string& prefix, size_t from = 0) const {
    return static_cast<size_t>(
        std::count_if(log_.calls.begin() + static_cast<std::ptrdiff_t>(from), log_.calls.end(),
                      [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
  }
  gfx::RecordingDevice& Device() { return static_cast<gfx::RecordingDevice&>(*device_); }

  gfx::RecordingLog log_;
  gfx::RecordingDriver driver_{log_};
  std::unique_ptr<gfx::IDevice> device_;
  VL3D::testing::FakeHost host_;
  CVLResManager manager_{&host_};
  DeviceResources resources_;
  vui::testing::RecordingPainter painter_;
  CVLPluginManager plugins_;
  std::vector<vui::CVLWnd*> windows_;
};

}  // namespace render3d_test
