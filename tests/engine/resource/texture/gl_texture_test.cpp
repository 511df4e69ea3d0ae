// Text and animated textures on the OpenGL device: drawn and read back from
// the back buffer, the text keeps its two colours over a transparent ground
// and the animation shows the frame of the time asked for.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "tests/engine/resource/texture/texture_fixture.h"

namespace VL3D {
namespace {

namespace gfx = platform::gfx;

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 64;
constexpr gfx::Color kGround = 0xFF206040u;

class GlTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    gfx::PrepareWindowAttributes();
    window_ = SDL_CreateWindow("textures", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    gfx::PresentParameters p;
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    ASSERT_EQ(driver_.CreateDevice(window_, gfx::kCreateSoftwareVertexProcessing, p, device_), S_OK);
    environment_.device = device_.get();
    manager_.SetTextureFactory([this](int32_t mips) { return CVLTexture::Create(&environment_, mips); });
  }
  void TearDown() override {
    manager_.Shutdown();
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  CVLTexture* Load(const std::string& path) {
    CVLResourceBase* texture = nullptr;
    manager_.LoadTexture(&texture, ResourceKey(path).c_str(), path.c_str(), false);
    return static_cast<CVLTexture*>(texture);
  }
  void Draw(gfx::ITexture* texture, float left, float top, float width, float height) {
    const float l = left - 0.5f, t = top - 0.5f, r = l + width, b = t + height;
    const gfx::TransformedVertex quad[4] = {{l, t, 0, 1, 0xFFFFFFFFu, 0, 0},
                                            {r, t, 0, 1, 0xFFFFFFFFu, 1, 0},
                                            {l, b, 0, 1, 0xFFFFFFFFu, 0, 1},
                                            {r, b, 0, 1, 0xFFFFFFFFu, 1, 1}};
    ASSERT_EQ(device_->SetTexture(0, texture), S_OK);
    ASSERT_EQ(device_->SetFVF(gfx::kFvfTransformedTextured), S_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(gfx::kPrimitiveTriangleStrip, 2, quad, sizeof quad[0]), S_OK);
  }

  SDL_Window* window_ = nullptr;
  gfx::GlDriver driver_;
  std::unique_ptr<gfx::IDevice> device_;
  testing::RecordingEnvironment environment_;
  testing::FakeHost host_;
  CVLResManager manager_{&host_};
};

TEST_F(GlTextures, TextAndAnimationFramesDrawAsMade) {
  host_.files["a.gif"] = testing::MakeGif({{0, 0, 0, 0}, {1, 1, 1, 1}}, {10, 10});
  CVLTexture* text = Load("tr|Orvine \xd6\xd0\xce\xc4");  // "中文"
  CVLTexture* gif = Load("a.gif");
  ASSERT_EQ(text->MakeReady(), 1);
  ASSERT_EQ(gif->MakeReady(), 1);

  ASSERT_EQ(device_->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kGround, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderState(gfx::kRsAlphaBlendEnable, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(gfx::kRsSrcBlend, 5), S_OK);
  ASSERT_EQ(device_->SetRenderState(gfx::kRsDestBlend, 6), S_OK);
  ASSERT_EQ(device_->BeginScene(), S_OK);
  Draw(text->GetD3DTexture(), 4, 4, kTextTextureWidth, kTextTextureHeight);
  Draw(gif->GetD3DTextureAt(0.05f), 4, 40, 16, 16);
  Draw(gif->GetD3DTextureAt(0.15f), 30, 40, 16, 16);
  ASSERT_EQ(device_->EndScene(), S_OK);
  gfx::Image shot;
  ASSERT_EQ(device_->ReadBackBuffer(shot), S_OK);
  EXPECT_EQ(gfx::WritePngFile(shot, ORV_BINARY_DIR "/resource_textures.png"), S_OK);

  std::set<gfx::Color> textColours;
  for (uint32_t y = 4; y < 4 + kTextTextureHeight; ++y) {
    for (uint32_t x = 4; x < 4 + kTextTextureWidth; ++x) textColours.insert(shot.At(x, y));
  }
  EXPECT_EQ(textColours, (std::set<gfx::Color>{kGround, 0xFF99DDFF, 0xFF333333}));
  EXPECT_EQ(shot.At(4, 4), kGround);
  EXPECT_EQ(shot.At(4 + 8, 40 + 8), 0xFFFF0000u);
  EXPECT_EQ(shot.At(30 + 8, 40 + 8), 0xFF00FF00u);
}

}  // namespace
}  // namespace VL3D
