// The render manager on the recording device: the shared font cache, the
// batch's device states, plain and stretched sprites, solid rectangles,
// outlined and shadowed text, the scissor test, and device loss.
#include "engine/gfx/render_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/gfx/game_device.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/render_states.h"

using namespace VL3D;
namespace gfx = platform::gfx;

namespace {

// A texture resource as the manager sees it.
class FakeTexture final : public ISpriteTexture {
 public:
  gfx::ITexture* SpriteTextureAt(float seconds) override { return loaded ? texture.get() : nullptr; }
  std::unique_ptr<gfx::ITexture> texture;
  bool loaded = true;
};

class RenderManagerTest : public testing::Test {
 protected:
  RenderManagerTest() {
    graphic.SetDriverFactory([this] {
      auto driver = std::make_unique<gfx::RecordingDriver>(log);
      this->driver = driver.get();
      return driver;
    });
  }
  void SetUp() override {
    ASSERT_EQ(graphic.CreateDevice(), S_OK);
    ASSERT_EQ(Device().CreateTexture(32, 16, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, image.texture),
              S_OK);
  }

  gfx::RecordingDevice& Device() { return *driver->lastDevice; }
  uint32_t State(uint32_t state) {
    uint32_t value = 0;
    Device().GetRenderState(state, value);
    return value;
  }
  size_t Count(const std::string& prefix) const {
    return std::count_if(log.calls.begin(), log.calls.end(),
                         [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  }
  gfx::Matrix Transform() {
    gfx::Matrix m;
    manager.Sprite()->GetTransform(m);
    return m;
  }

  gfx::RecordingLog log;
  gfx::RecordingDriver* driver = nullptr;
  CVLGraphic graphic;
  CVLRenderManager manager{graphic};
  FakeTexture image;
};

}  // namespace

TEST_F(RenderManagerTest, HugeFontHeightsAreHeldToTheLargestUiFont) {
  constexpr int32_t kMax = CVLRenderManager::kMaxFontHeight;
  CVLSpriteFont* largest = manager.GetSpriteFont("\xcb\xce\xcc\xe5", kMax);
  ASSERT_NE(largest, nullptr);
  // Sizes beyond the largest, up to the 32-bit extremes, share its font.
  for (int32_t height : {kMax + 1, 2048, 100000, INT32_MAX}) {
    EXPECT_EQ(manager.GetSpriteFont("\xcb\xce\xcc\xe5", height), largest) << height;
  }
  EXPECT_EQ(largest->Height(), kMax);
  EXPECT_EQ(largest->Key(), "\xcb\xce\xcc\xe5_" + std::to_string(kMax) + "_400_0");
  EXPECT_LE(largest->ActualHeight(), kMax + kMax / 4);
  CVLSpriteFont* negative = manager.GetSpriteFont("\xcb\xce\xcc\xe5", INT32_MIN);
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->Height(), -kMax);
  EXPECT_EQ(manager.FontCount(), 2u);
  // Each release finds the entry under the held height.
  for (int i = 0; i < 5; ++i) largest->Release();
  negative->Release();
  EXPECT_EQ(manager.FontCount(), 0u);
}

TEST_F(RenderManagerTest, FontsAreSharedByKeyAndGoAtTheirLastRelease) {
  CVLSpriteFont* a = manager.GetSpriteFont("\xcb\xce\xcc\xe5", 12);  // "宋体" in GBK, weight 400
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(a->Key(), "\xcb\xce\xcc\xe5_12_400_0");
  EXPECT_EQ(a->ActualHeight(), 12);
  EXPECT_EQ(manager.GetSpriteFont("\xcb\xce\xcc\xe5", 12, 400, 0), a);
  EXPECT_EQ(a->RefCount(), 2);

  // Italic counts as 0 or 1; any other parameter makes another font.
  CVLSpriteFont* italic = manager.GetSpriteFont("\xcb\xce\xcc\xe5", 12, 400, 1);
  ASSERT_NE(italic, nullptr);
  EXPECT_NE(italic, a);
  EXPECT_EQ(manager.GetSpriteFont("\xcb\xce\xcc\xe5", 12, 400, 7), italic);
  EXPECT_EQ(italic->Italic(), 1u);
  CVLSpriteFont* bold = manager.GetSpriteFont("\xcb\xce\xcc\xe5", 12, 700, 0);
  CVLSpriteFont* taller = manager.GetSpriteFont("\xcb\xce\xcc\xe5", 14, 400, 0);
  ASSERT_TRUE(bold && taller);
  EXPECT_NE(bold, a);
  EXPECT_NE(taller, a);
  EXPECT_EQ(manager.FontCount(), 4u);

  // A key of 64 characters or more fails; one that fits keeps a face cut to
  // 31 characters and still finds its entry at its last release.
  EXPECT_EQ(manager.GetSpriteFont(std::string(60, 'F').c_str(), 12), nullptr);
  CVLSpriteFont* longFace = manager.GetSpriteFont(std::string(40, 'F').c_str(), 12, 0, 0);
  ASSERT_NE(longFace, nullptr);
  EXPECT_EQ(std::string(longFace->FaceName()), std::string(31, 'F'));
  EXPECT_EQ(manager.FontCount(), 5u);
  EXPECT_EQ(longFace->Release(), 0);
  EXPECT_EQ(manager.FontCount(), 4u);
  CVLSpriteFont* again = manager.GetSpriteFont(std::string(40, 'F').c_str(), 12, 0, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(manager.FontCount(), 5u);

  EXPECT_EQ(a->Release(), 1);
  EXPECT_EQ(manager.FontCount(), 5u);
  EXPECT_EQ(a->Release(), 0);
  EXPECT_EQ(manager.FontCount(), 4u);
  for (CVLSpriteFont* font : {italic, italic, bold, taller}) font->Release();
  EXPECT_EQ(manager.FontCount(), 1u);
  again->Release();
  EXPECT_EQ(manager.FontCount(), 0u);
}

TEST_F(RenderManagerTest, TheBatchSetsTheDeviceFor2DDrawing) {
  EXPECT_EQ(manager.BeginSprites(), E_HANDLE);  // no batch yet
  ASSERT_EQ(manager.CreateSprite(), S_OK);
  ASSERT_EQ(manager.BeginSprites(), S_OK);
  const struct {
    uint32_t state;
    uint32_t value;
  } states[] = {{gfx::kRsLighting, 0},
                {gfx::kRsZWriteEnable, 0},
                {gfx::kRsCullMode, 1},
                {gfx::kRsVertexBlend, 0},
                {gfx::kRsIndexedVertexBlendEnable, 0},
                {gfx::kRsZEnable, 1},
                {gfx::kRsAlphaBlendEnable, 1},
                {gfx::kRsSrcBlend, 5},
                {gfx::kRsDestBlend, 6},
                {gfx::kRsBlendOp, 1}};
  for (const auto& s : states) EXPECT_EQ(State(s.state), s.value) << s.state;
  EXPECT_FALSE(manager.IdentityTransformKnown());
  EXPECT_EQ(manager.EndSprites(), S_OK);
  // The batch saves no state: the 2D states stay.
  EXPECT_EQ(State(gfx::kRsLighting), 0u);
}

TEST_F(RenderManagerTest, SpritesPlainAndStretched) {
  ASSERT_EQ(manager.CreateSprite(), S_OK);
  ASSERT_EQ(manager.BeginSprites(), S_OK);
  EXPECT_EQ(manager.DrawSprite(0, nullptr, 0, 0, 0xFFFFFFFF, 0, nullptr), E_HANDLE);
  image.loaded = false;
  EXPECT_EQ(manager.DrawSprite(0, nullptr, 0, 0, 0xFFFFFFFF, 0, &image), E_HANDLE);
  image.loaded = true;

  const gfx::Rect source{8, 4, 24, 12};  // 16 x 8
  ASSERT_EQ(manager.DrawSprite(0, &source, 5, 6, 0xFF00FF00, 0.5f, &image), S_OK);
  EXPECT_TRUE(manager.IdentityTransformKnown());

  // The source's own size: drawn plain, the transform stays the identity.
  ASSERT_EQ(manager.DrawSpriteStretched(0, &image, &source, gfx::Rect{40, 50, 56, 58}, 0xFFFFFFFF, 0), S_OK);
  EXPECT_TRUE(Transform().IsIdentity());
  // Twice the width, three times the height.
  ASSERT_EQ(manager.DrawSpriteStretched(0, &image, &source, gfx::Rect{40, 30, 72, 54}, 0xFFFFFFFF, 0), S_OK);
  EXPECT_EQ(Transform(), gfx::Matrix::Scaling(2, 3, 0));
  EXPECT_FALSE(manager.IdentityTransformKnown());
  // An empty source has no scale: nothing is drawn, nothing divides by zero.
  const gfx::Rect empty{8, 4, 8, 12};
  EXPECT_EQ(manager.DrawSpriteStretched(0, &image, &empty, gfx::Rect{0, 0, 10, 10}, 0xFFFFFFFF, 0),
            E_INVALIDARG);
  const gfx::Rect flat{8, 4, 24, 4};
  EXPECT_EQ(manager.DrawSpriteStretched(0, &image, &flat, gfx::Rect{0, 0, 10, 10}, 0xFFFFFFFF, 0),
            E_INVALIDARG);
  // A plain sprite after a stretched one sets the identity again.
  ASSERT_EQ(manager.DrawSprite(0, nullptr, 1, 2, 0xFFFFFFFF, 0, &image), S_OK);
  EXPECT_TRUE(Transform().IsIdentity());
  ASSERT_EQ(manager.EndSprites(), S_OK);

  const auto& v = Device().drawnVertices;
  ASSERT_EQ(v.size(), 4u * 6u);
  const struct {
    size_t quad;
    float left, top, right, bottom;
  } quads[] = {{0, 5, 6, 21, 14}, {1, 40, 50, 56, 58}, {2, 40, 30, 72, 54}, {3, 1, 2, 33, 18}};
  for (const auto& q : quads) {
    EXPECT_FLOAT_EQ(v[q.quad * 6].x + 0.5f, q.left) << q.quad;
    EXPECT_FLOAT_EQ(v[q.quad * 6].y + 0.5f, q.top) << q.quad;
    EXPECT_FLOAT_EQ(v[q.quad * 6 + 5].x + 0.5f, q.right) << q.quad;
    EXPECT_FLOAT_EQ(v[q.quad * 6 + 5].y + 0.5f, q.bottom) << q.quad;
  }
  EXPECT_FLOAT_EQ(v[0].z, 0.5f);
  EXPECT_EQ(v[0].diffuse, 0xFF00FF00u);
}

TEST_F(RenderManagerTest, ASolidRectangleFlushesTheSpritesBeforeIt) {
  ASSERT_EQ(manager.CreateSprite(), S_OK);
  ASSERT_EQ(manager.BeginSprites(), S_OK);
  ASSERT_EQ(manager.DrawSprite(0, nullptr, 0, 0, 0xFFFFFFFF, 0, &image), S_OK);
  log.calls.clear();
  uint32_t before[7] = {};
  for (uint32_t type = 1; type <= 6; ++type) Device().GetTextureStageState(0, type, before[type]);
  ASSERT_EQ(manager.FillRect(0x80102030, gfx::Rect{10, 20, 30, 25}), S_OK);
  // Colour and alpha came from the diffuse colour for the draw, and the
  // stage is as it was after it.
  const auto fillDraw = std::find(log.calls.begin(), log.calls.end(), "DrawPrimitiveUP 5 2 null");
  ASSERT_NE(fillDraw, log.calls.end());
  EXPECT_NE(std::find(log.calls.begin(), fillDraw, "SetTextureStageState 0 1 3"), fillDraw);
  EXPECT_NE(std::find(log.calls.begin(), fillDraw, "SetTextureStageState 0 4 3"), fillDraw);
  for (uint32_t type = 1; type <= 6; ++type) {
    uint32_t after = 0;
    Device().GetTextureStageState(0, type, after);
    EXPECT_EQ(after, before[type]) << type;
  }
  ASSERT_EQ(Count("DrawPrimitiveUP"), 2u);
  const auto sprite = std::find_if(log.calls.begin(), log.calls.end(),
                                   [](const std::string& c) { return c.rfind("DrawPrimitiveUP", 0) == 0; });
  EXPECT_EQ(*sprite, "DrawPrimitiveUP 4 2 #1");  // the sprite first, with its texture
  EXPECT_EQ(*std::find(sprite + 1, log.calls.end(), "DrawPrimitiveUP 5 2 null"), "DrawPrimitiveUP 5 2 null");
  gfx::ITexture* bound = nullptr;
  Device().GetTexture(0, bound);
  EXPECT_EQ(bound, image.texture.get());  // the binding is back

  const auto& v = Device().drawnVertices;
  ASSERT_EQ(v.size(), 6u + 4u);
  const gfx::TransformedVertex* fill = &v[6];
  EXPECT_FLOAT_EQ(fill[0].x, 9.5f);
  EXPECT_FLOAT_EQ(fill[0].y, 19.5f);
  EXPECT_FLOAT_EQ(fill[3].x, 29.5f);
  EXPECT_FLOAT_EQ(fill[3].y, 24.5f);
  EXPECT_FLOAT_EQ(fill[0].z, 0.5f);
  EXPECT_FLOAT_EQ(fill[0].rhw, 1.0f);
  EXPECT_EQ(fill[2].diffuse, 0x80102030u);
  manager.EndSprites();
}

TEST_F(RenderManagerTest, OutlinedAndShadowedTextPasses) {
  ASSERT_EQ(manager.CreateSprite(), S_OK);
  CVLSpriteFont* font = manager.GetSpriteFont("", 16);
  ASSERT_NE(font, nullptr);
  const gfx::Rect rect{20, 10, 200, 40};
  const auto passes = [&](auto draw) {
    Device().drawnVertices.clear();
    ASSERT_EQ(manager.BeginSprites(), S_OK);
    draw();
    ASSERT_EQ(manager.EndSprites(), S_OK);
  };
  EXPECT_EQ(manager.DrawTextOutlined(nullptr, u"I", 1, rect, 0, 1, 2, 1), E_HANDLE);
  EXPECT_EQ(manager.DrawTextShadowed(nullptr, u"I", 1, rect, 0, 1, 1, 1, 2), E_HANDLE);

  // "I" is one glyph: its eight copies make one outline quad, two pixels
  // larger on every side, under the text's quad.
  passes(
      [&] { EXPECT_EQ(manager.DrawTextOutlined(font, u"I", 1, rect, 0, 0xFFFFFFFF, 0xFF000000, 2), S_OK); });
  auto& v = Device().drawnVertices;
  ASSERT_EQ(v.size(), 2u * 6u);
  const float x = v[6].x;
  const float y = v[6].y;
  EXPECT_EQ(v[0].diffuse, 0xFF000000u);
  EXPECT_FLOAT_EQ(v[0].x, x - 2.0f);
  EXPECT_FLOAT_EQ(v[0].y, y - 2.0f);
  EXPECT_FLOAT_EQ(v[5].x - v[0].x, v[11].x - v[6].x + 4.0f);
  EXPECT_EQ(v[6].diffuse, 0xFFFFFFFFu);  // the text last, unmoved
  // Width 0 (plain text): the copies would lie under the text; only the text.
  passes(
      [&] { EXPECT_EQ(manager.DrawTextOutlined(font, u"I", 1, rect, 0, 0xFFFFFFFF, 0xFF000000, 0), S_OK); });
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(v[0].x, x);

  passes([&] { manager.DrawTextShadowed(font, u"I", 1, rect, 0, 0xFFFFFFFF, 0, 0, 0xFF000000); });
  ASSERT_EQ(v.size(), 6u);  // no offset: drawn once
  passes([&] { manager.DrawTextShadowed(font, u"I", 1, rect, 0, 0xFFFFFFFF, 2, 1, 0xFF000000); });
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].diffuse, 0xFF000000u);
  EXPECT_FLOAT_EQ(v[0].x - v[6].x, 2.0f);
  EXPECT_FLOAT_EQ(v[0].y - v[6].y, 1.0f);
  EXPECT_EQ(v[6].diffuse, 0xFFFFFFFFu);
  font->Release();
}

// A window may let its text, and with it the last hold on a font, go while
// the UI is drawn: the glyphs already in the batch are sent while the
// font's pages are still there, and nothing of it is sent after.
TEST_F(RenderManagerTest, AFontLetGoWhileItsTextWaitsInTheBatchIsSentFirst) {
  ASSERT_EQ(manager.CreateSprite(), S_OK);
  CVLSpriteFont* font = manager.GetSpriteFont("", 16);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(manager.BeginSprites(), S_OK);
  ASSERT_EQ(manager.DrawTextOutlined(font, u"I", 1, gfx::Rect{20, 10, 200, 40}, 0, 0xFFFFFFFF, 0, 0), S_OK);
  log.calls.clear();
  EXPECT_EQ(font->Release(), 0);
  EXPECT_EQ(Count("DrawPrimitiveUP"), 1u);
  ASSERT_EQ(manager.EndSprites(), S_OK);
  EXPECT_EQ(Count("DrawPrimitiveUP"), 1u);
}

TEST_F(RenderManagerTest, ScissorSetGetAndOff) {
  ASSERT_EQ(manager.CreateSprite(), S_OK);
  ASSERT_EQ(manager.BeginSprites(), S_OK);
  gfx::Rect rect;
  EXPECT_FALSE(manager.GetScissor(rect));
  manager.DrawSprite(0, nullptr, 0, 0, 0xFFFFFFFF, 0, &image);
  const gfx::Rect view{10, 20, 110, 70};
  ASSERT_EQ(manager.SetScissor(&view), S_OK);
  EXPECT_EQ(Count("DrawPrimitiveUP"), 1u);  // what was batched is drawn unclipped
  EXPECT_TRUE(manager.GetScissor(rect));
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.bottom, 70);
  const gfx::Rect inverted{10, 20, 5, 70};
  EXPECT_EQ(manager.SetScissor(&inverted), gfx::kInvalidCall);
  EXPECT_TRUE(manager.GetScissor(rect));
  EXPECT_EQ(rect.right, 110);
  ASSERT_EQ(manager.SetScissor(nullptr), S_OK);
  EXPECT_FALSE(manager.GetScissor(rect));
  manager.EndSprites();
}

TEST_F(RenderManagerTest, DeviceLossDropsTheBatchAndTheGameSlotMakesAndDropsIt) {
  Game::CVLGameDevice slot(graphic, nullptr, &manager);
  ASSERT_EQ(static_cast<Game::IGameDevice&>(slot).CreateSprite(), S_OK);
  ASSERT_NE(manager.Sprite(), nullptr);
  CVLSpriteFont* font = manager.GetSpriteFont("", 12);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(manager.BeginSprites(), S_OK);
  manager.DrawSprite(0, nullptr, 0, 0, 0xFFFFFFFF, 0, &image);
  EXPECT_EQ(manager.OnLostDevice(), S_OK);
  EXPECT_EQ(manager.OnResetDevice(), S_OK);
  EXPECT_FALSE(manager.IdentityTransformKnown());
  manager.EndSprites();
  EXPECT_EQ(Count("DrawPrimitiveUP"), 0u);  // the lost batch was never drawn
  EXPECT_EQ(font->OnLostDevice(), S_OK);
  font->Release();
  slot.ReleaseDevice();
  EXPECT_EQ(manager.Sprite(), nullptr);
}
