// The generated avatar in a render-to-texture preview and a small lit
// render-to-scene scene, rendered by the plug-in manager's loop on the
// OpenGL device, drawn as UI controls and read back (written as
// render-to-texture.png and render-to-scene.png next to the build).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// First: its namespace names gtest's testing, which the resource fakes'
// namespace would hide.
#include "tests/engine/ui/gl_ui_fixture.h"

#include "engine/model/render_presets.h"
#include "engine/resource/res_manager.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/widgets/render_to_scene/render_to_scene.h"
#include "engine/ui/widgets/render_to_texture/render_to_texture.h"
#include "tests/engine/model/instance/color_texture.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tests/support/shot_path.h"
#include "tools/model-builder/description.h"
#include "tools/model-builder/model_writer.h"

namespace {

using namespace ui_gl_test;

constexpr gfx::Color kScreen = 0xFF303030u;
constexpr gfx::Color kCloth = 0xFFE0A040u;

constexpr char kBlock[] = R"(
model Block 1
sequence stand 0 1000
texture ff40c040.dds
material 0
geoset 0
box -25 0 -25 25 50 25 group 0
groups 0
bone 0 -1 Root at 0 0 0
)";

// The device and the models of the 3D controls.
class DeviceModels final : public IUiResources {
 public:
  IUiTexture* LoadTexture(const char*, bool) override { return nullptr; }
  CVLSpriteFont* GetFont(const char*, int32_t, uint32_t, uint32_t) override { return nullptr; }
  gfx::IDevice* Device() override { return device(); }
  CVLResManager* ModelManager() override { return models; }
  std::function<gfx::IDevice*()> device;
  CVLResManager* models = nullptr;
};

class Render3dGlTest : public UiGlTest {
 protected:
  void SetUp() override {
    UiGlTest::SetUp();
    resources_.device = [this] { return graphic_.Device(); };
    resources_.models = &models_;
    models_.SetModelFactory([this] { return new Qmx::CVLQmxModel([this] { return graphic_.Device(); }); });
    models_.SetTextureFactory(
        [this](int32_t) { return new model_test::ColorTexture([this] { return graphic_.Device(); }); });
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/content/models/avatar.txt");
    Store("Models\\avatar.mdx",
          std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    Store("Models\\block.mdx", kBlock);
  }
  void TearDown() override {
    for (CVLWnd* w : windows_) {
      if (plugins_.UiHost().IsLive(w)) plugins_.UiHost().Destroy(w);
    }
    host_.DropJobs();
    Qmx::ReleaseSharedQuadBuffers();
    UiGlTest::TearDown();
  }
  void Store(const std::string& name, const std::string& description) {
    Qmx::ModelData data;
    std::string error;
    ASSERT_TRUE(ModelBuilder::ParseDescription(description, data, error)) << error;
    const std::vector<uint8_t> bytes = ModelBuilder::WriteModel(data);
    host_.files[host_.programFolder + name] = std::string(bytes.begin(), bytes.end());
  }
  template <class Control>
  Control* Make(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto* control = new Control(&plugins_.UiHost());
    control->SetName(name);
    control->SetPosition(x, y, false, false);
    control->SetSize(w, h, false, false);
    windows_.push_back(control);
    return control;
  }
  // One frame as the game draws it: the offscreen controls, then the UI.
  void Frame(CVLWnd& control, const char* png, gfx::Image& image) {
    gfx::IDevice& device = *graphic_.Device();
    ASSERT_EQ(device.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kScreen, 1.0f, 0), S_OK);
    ASSERT_EQ(device.BeginScene(), S_OK);
    plugins_.RenderOffscreenControls(0.016f);
    ASSERT_EQ(manager_->BeginSprites(), S_OK);
    RenderManagerPainter painter(*manager_);
    control.PrepareResources(&resources_);
    control.Draw(painter, 0.016f);
    manager_->EndSprites();
    device.EndScene();
    ASSERT_EQ(device.ReadBackBuffer(image), S_OK);
    ASSERT_EQ(gfx::WritePngFile(image, orv_test::ShotPath(png)), S_OK);
  }
  // Pixels of a colour (within a tolerance per channel), and how many of
  // them lie outside the rectangle.
  static void Count(const gfx::Image& image, gfx::Color colour, int tolerance, const Rect& inside, int& count,
                    int& outside) {
    count = outside = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) {
        const gfx::Color c = image.At(x, y);
        bool near = true;
        for (int shift : {0, 8, 16}) {
          near = near && std::abs(int((c >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= tolerance;
        }
        if (!near) continue;
        ++count;
        outside +=
            int(x) < inside.left || int(x) >= inside.right || int(y) < inside.top || int(y) >= inside.bottom;
      }
    }
  }

  VL3D::testing::FakeHost host_;
  CVLResManager models_{&host_};
  DeviceModels resources_;
  CVLPluginManager plugins_;
  std::vector<CVLWnd*> windows_;
};

TEST_F(Render3dGlTest, TheAvatarStandsInAPreview) {
  plugins_.SetUiDrawing(nullptr, &resources_);
  auto* preview = Make<CVLRenderToTexture>("preview", 70, 10, 96, 120);
  preview->SetModel("Models\\avatar.mdx", false);
  ASSERT_EQ(preview->GetActionCount(), 17);
  preview->Model()->LoadAllLayouts();
  preview->Model()->ChangeLayout("ffe0a040.dds", 0, 0);
  preview->PlayActionByName("stand1");
  ASSERT_TRUE(preview->SetCameraParams({{0, 88, 0}, {0, 0, 260}, 1000}));
  preview->StartRenderModel();

  gfx::Image image;
  Frame(*preview, "render-to-texture.png", image);
  ASSERT_TRUE(preview->HasPicture());
  EXPECT_EQ(image.At(10, 10) | 0xFF000000u, kScreen);
  int cloth = 0, outside = 0;
  Count(image, kCloth, 2, {70, 10, 166, 130}, cloth, outside);
  EXPECT_GT(cloth, 800);
  EXPECT_EQ(outside, 0);
  // The surface is cleared transparent: around the avatar the screen shows.
  EXPECT_EQ(image.At(72, 12) | 0xFF000000u, kScreen);
}

TEST_F(Render3dGlTest, ASmallSceneIsLitAndShownUnderItsBackground) {
  plugins_.SetUiDrawing(nullptr, &resources_);
  auto* scene = Make<CVLRenderToScene>("scene", 20, 10, 200, 120);
  scene->SetClosed(false);
  ASSERT_TRUE(scene->AddModel("avatar", "Models\\avatar.mdx", {-40, 0, 0}, {0, 3.1415927f, 0}, false));
  ASSERT_TRUE(scene->AddModel("block", "Models\\block.mdx", {60, 0, 0}, {0, 0.6f, 0}, false));
  scene->FindModel("avatar")->LoadAllLayouts();
  scene->FindModel("avatar")->ChangeLayout("ffe0a040.dds", 0, 0);
  scene->FindModel("block")->LoadAllLayouts();
  scene->lighting = true;
  scene->FindModel("block")->lit = true;  // the avatar stays unlit
  ASSERT_EQ(scene->AddDirectionalLight({0.5f, -0.4f, 1.0f}), 0);
  scene->SetBackgroundColor(0x203050);
  ASSERT_TRUE(scene->SetCameraParams({{0, 80, 0}, {0, 60, -320}, 2000}));
  scene->StartRender();

  gfx::Image image;
  Frame(*scene, "render-to-scene.png", image);
  ASSERT_TRUE(scene->HasPicture());
  // The surface is cleared to the background colour with alpha 0, so the
  // screen shows around the models; the avatar keeps its cloth colour;
  // the lit block shows its sides in different shades of its green.
  EXPECT_EQ(image.At(22, 12) | 0xFF000000u, kScreen);
  std::map<gfx::Color, int> greens;
  for (uint32_t y = 10; y < 130; ++y) {
    for (uint32_t x = 120; x < 220; ++x) {
      const gfx::Color c = image.At(x, y) | 0xFF000000u;
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (g > r + 20 && g > b + 20) ++greens[c];
    }
  }
  int shades = 0;
  for (const auto& [colour, n] : greens) shades += n > 30;
  EXPECT_GE(shades, 2);
  int cloth = 0, outside = 0;
  Count(image, kCloth, 2, {20, 10, 220, 130}, cloth, outside);
  EXPECT_GT(cloth, 300);
  EXPECT_EQ(outside, 0);
}

}  // namespace
