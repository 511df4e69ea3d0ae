// What the 3D control tests share: a box model described in the builder's
// text, and UI resources that hand out a device and a model manager.
#pragma once
#include "engine/resource/res_manager.h"
#include "engine/ui/looks/ui_resources.h"
#include "platform/gfx/device.h"

namespace render3d_test {

using namespace VL3D;
namespace gfx = platform::gfx;
namespace vui = VL3D::UI;

// A coloured box on one bone with a looping and a one-shot action.
inline constexpr char kBox[] = R"(
model Box 1
sequence stand 0 1000
sequence wave 1000 1500 once
texture ffe0a040.dds
material 0
geoset 0
box -1 0 -1 1 2 1 group 0
groups 0
bone 0 -1 Root at 0 0 0
)";

class DeviceResources final : public vui::IUiResources {
 public:
  vui::IUiTexture* LoadTexture(const char*, bool) override { return nullptr; }
  CVLSpriteFont* GetFont(const char*, int32_t, uint32_t, uint32_t) override { return nullptr; }
  gfx::IDevice* Device() override { return device; }
  CVLResManager* ModelManager() override { return manager; }

  gfx::IDevice* device = nullptr;
  CVLResManager* manager = nullptr;
};

}  // namespace render3d_test
