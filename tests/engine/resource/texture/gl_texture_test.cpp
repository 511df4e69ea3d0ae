// Text and animated textures on the OpenGL device: drawn and read back from
// the back buffer, the text keeps its two colours over a transparent ground
// and the animation shows the frame of the time asked for.
#include <gtest/gtest.h>

#include <set>

#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "tests/engine/resource/texture/texture_fixture.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"

namespace VL3D {
namespace {

namespace gfx = platform::gfx;

// The window and its back buffer are opened at this size, and every pixel the test reads back must
// lie inside it.
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 64;
// The back buffer is cleared to this colour, so a transparent text texel drawn with blending on
// reads back as exactly this value.
constexpr gfx::Color kGround = 0xFF206040u;

// Each test gets a real OpenGL window, and the resource manager makes its textures through
// CVLTexture::Create on that window's device.
class GlTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Open("textures", kWidth, kHeight));
    device_ = gl_.device();
    environment_.device = device_;
    manager_.SetTextureFactory([this](int32_t mips) { return CVLTexture::Create(&environment_, mips); });
  }
  void TearDown() override {
    // The manager is shut down first, so any textures it still holds are released while the GL
    // device is open.
    manager_.Shutdown();
    gl_.Close();
  }

  CVLTexture* Load(const std::string& path) {
    CVLResourceBase* texture = nullptr;
    manager_.LoadTexture(&texture, ResourceKey(path).c_str(), path.c_str(), false);
    return static_cast<CVLTexture*>(texture);
  }
  void Draw(gfx::ITexture* texture, float left, float top, float width, float height) {
    orv::test::DrawTexturedQuad(device_, texture, left, top, width, height);
  }

  orv::test::GlWindow gl_;
  gfx::IDevice* device_ = nullptr;
  testing::RecordingEnvironment environment_;
  testing::FakeHost host_;
  CVLResManager manager_{&host_};
};

TEST_F(GlTextures, TextAndAnimationFramesDrawAsMade) {
  // Two frames of ten hundredths of a second each, expected to read back red and then green.
  host_.files["a.gif"] = testing::MakeGif({{0, 0, 0, 0}, {1, 1, 1, 1}}, {10, 10});
  CVLTexture* text = Load("tr|Orvine \xd6\xd0\xce\xc4");  // "中文"
  CVLTexture* gif = Load("a.gif");
  ASSERT_EQ(text->MakeReady(), 1);
  ASSERT_EQ(gif->MakeReady(), 1);

  ASSERT_EQ(device_->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kGround, 1.0f, 0), S_OK);
  // With blending on, the text texture's transparent ground leaves the cleared colour showing.
  ASSERT_EQ(device_->SetRenderState(gfx::kRsAlphaBlendEnable, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(gfx::kRsSrcBlend, 5), S_OK);
  ASSERT_EQ(device_->SetRenderState(gfx::kRsDestBlend, 6), S_OK);
  ASSERT_EQ(device_->BeginScene(), S_OK);
  // The text is drawn at the texture's own size, so texels map one to one onto screen pixels and
  // the read-back should hold only the texture's own colours.
  Draw(text->GetD3DTexture(), 4, 4, kTextTextureWidth, kTextTextureHeight);
  // 0.05 s falls in the first frame's span of 0 to 0.1 s, and 0.15 s falls in the second frame's
  // span of 0.1 to 0.2 s.
  Draw(gif->GetD3DTextureAt(0.05f), 4, 40, 16, 16);
  Draw(gif->GetD3DTextureAt(0.15f), 30, 40, 16, 16);
  ASSERT_EQ(device_->EndScene(), S_OK);
  gfx::Image shot;
  ASSERT_EQ(device_->ReadBackBuffer(shot), S_OK);
  // This is an EXPECT, so a failed write of the picture does not stop the pixel checks.
  EXPECT_EQ(gfx::WritePngFile(shot, orv_test::ShotPath("resource_textures.png")), S_OK);

  std::set<gfx::Color> textColours;
  for (uint32_t y = 4; y < 4 + kTextTextureHeight; ++y) {
    for (uint32_t x = 4; x < 4 + kTextTextureWidth; ++x) textColours.insert(shot.At(x, y));
  }
  // The set holds only the ground and the two text colours, with no blended mixes, so each text
  // texel was either fully opaque or fully transparent.
  EXPECT_EQ(textColours, (std::set<gfx::Color>{kGround, 0xFF99DDFF, 0xFF333333}));
  EXPECT_EQ(shot.At(4, 4), kGround);
  EXPECT_EQ(shot.At(4 + 8, 40 + 8), 0xFFFF0000u);
  EXPECT_EQ(shot.At(30 + 8, 40 + 8), 0xFF00FF00u);
}

}  // namespace
}  // namespace VL3D
