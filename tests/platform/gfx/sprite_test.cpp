// The sprite batcher on the recording device: begin flags and the states
// they set and restore, quads from source rectangles, centres, positions and
// transforms, and batching by texture.
#include "platform/gfx/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/recording_device.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

using namespace platform::gfx;

namespace {

class SpriteTest : public testing::Test {
 protected:
  SpriteTest() {
    PresentParameters p;
    p.backBufferWidth = 64;
    p.backBufferHeight = 48;
    device = std::make_unique<RecordingDevice>(log, p);
    EXPECT_EQ(device->CreateTexture(16, 8, 1, 0, kFormatA8R8G8B8, kPoolManaged, texture), S_OK);
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, kFormatA8R8G8B8, kPoolManaged, other), S_OK);
  }

  uint32_t State(uint32_t state) {
    uint32_t value = 0;
    device->GetRenderState(state, value);
    return value;
  }
  uint32_t Stage(uint32_t type) {
    uint32_t value = 0;
    device->GetTextureStageState(0, type, value);
    return value;
  }
  size_t Draws() const {
    return std::count_if(log.calls.begin(), log.calls.end(),
                         [](const std::string& c) { return c.rfind("DrawPrimitiveUP", 0) == 0; });
  }

  RecordingLog log;
  std::unique_ptr<RecordingDevice> device;
  std::unique_ptr<ITexture> texture;
  std::unique_ptr<ITexture> other;
};

}  // namespace

TEST_F(SpriteTest, BeginSetsTheStatesAndEndRestoresThemUnlessToldNot) {
  Sprite sprite(*device);
  EXPECT_EQ(sprite.Begin(kSpriteObjectSpace), kInvalidCall);
  EXPECT_EQ(sprite.Begin(kSpriteBillboard), kInvalidCall);
  ASSERT_EQ(sprite.Begin(kSpriteAlphaBlend), S_OK);
  EXPECT_EQ(sprite.Begin(kSpriteAlphaBlend), kInvalidCall);
  EXPECT_EQ(State(kRsAlphaBlendEnable), 1u);
  EXPECT_EQ(State(kRsSrcBlend), 5u);
  EXPECT_EQ(State(kRsDestBlend), 6u);
  EXPECT_EQ(State(kRsCullMode), 1u);
  EXPECT_EQ(State(kRsLighting), 0u);
  EXPECT_EQ(Stage(kTssAlphaOp), kTopModulate);  // the sprite's colour tints alpha too
  EXPECT_EQ(Stage(kTssAlphaArg2), kTaDiffuse);
  ASSERT_EQ(sprite.End(), S_OK);
  EXPECT_EQ(sprite.End(), kInvalidCall);
  // The defaults are back.
  EXPECT_EQ(State(kRsAlphaBlendEnable), 0u);
  EXPECT_EQ(State(kRsCullMode), 3u);
  EXPECT_EQ(State(kRsLighting), 1u);
  EXPECT_EQ(Stage(kTssAlphaOp), kTopSelectArg1);

  // The batch of the render manager keeps what it set.
  ASSERT_EQ(sprite.Begin(kSpriteAlphaBlend | kSpriteDoNotSaveState | kSpriteDoNotAddRefTexture), S_OK);
  ASSERT_EQ(sprite.End(), S_OK);
  EXPECT_EQ(State(kRsAlphaBlendEnable), 1u);
  EXPECT_EQ(State(kRsLighting), 0u);

  // Without alpha blending, and not touching the states at all.
  device->SetRenderState(kRsLighting, 1);
  ASSERT_EQ(sprite.Begin(kSpriteDoNotModifyRenderState), S_OK);
  EXPECT_EQ(State(kRsLighting), 1u);
  sprite.End();
  ASSERT_EQ(sprite.Begin(0), S_OK);
  EXPECT_EQ(State(kRsAlphaBlendEnable), 0u);
  sprite.End();
}

TEST_F(SpriteTest, QuadsFollowSourceCentrePositionAndTransform) {
  Sprite sprite(*device);
  EXPECT_EQ(sprite.Draw(texture.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF), kInvalidCall);  // not begun
  ASSERT_EQ(sprite.Begin(kSpriteAlphaBlend), S_OK);
  EXPECT_EQ(sprite.Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF), kInvalidCall);
  const Rect source{4, 2, 12, 6};  // 8 x 4 texels
  const Vector3 centre{1, 1, 0};
  const Vector3 position{10, 20, 0.25f};
  ASSERT_EQ(sprite.Draw(texture.get(), &source, &centre, &position, 0x80FF0000), S_OK);
  ASSERT_EQ(sprite.SetTransform(Matrix::Scaling(2, 3, 1)), S_OK);
  ASSERT_EQ(sprite.Draw(texture.get(), nullptr, nullptr, &position, 0xFFFFFFFF), S_OK);
  ASSERT_EQ(sprite.End(), S_OK);
  EXPECT_EQ(Draws(), 1u);  // one texture, one batch

  const auto& v = device->drawnVertices;
  ASSERT_EQ(v.size(), 12u);
  // First quad: corners at (9, 19) and (17, 23), moved back half a pixel.
  EXPECT_FLOAT_EQ(v[0].x, 8.5f);
  EXPECT_FLOAT_EQ(v[0].y, 18.5f);
  EXPECT_FLOAT_EQ(v[0].z, 0.25f);
  EXPECT_FLOAT_EQ(v[5].x, 16.5f);
  EXPECT_FLOAT_EQ(v[5].y, 22.5f);
  EXPECT_FLOAT_EQ(v[0].u, 4.0f / 16);
  EXPECT_FLOAT_EQ(v[0].v, 2.0f / 8);
  EXPECT_FLOAT_EQ(v[5].u, 12.0f / 16);
  EXPECT_FLOAT_EQ(v[5].v, 6.0f / 8);
  EXPECT_EQ(v[0].diffuse, 0x80FF0000u);
  // Second quad: the whole 16 x 8 texture at (10, 20) scaled by (2, 3).
  EXPECT_FLOAT_EQ(v[6].x, 19.5f);
  EXPECT_FLOAT_EQ(v[6].y, 59.5f);
  EXPECT_FLOAT_EQ(v[11].x, 51.5f);
  EXPECT_FLOAT_EQ(v[11].y, 83.5f);
  EXPECT_FLOAT_EQ(v[11].u, 1.0f);
  Matrix current;
  sprite.GetTransform(current);
  EXPECT_EQ(current, Matrix::Scaling(2, 3, 1));
}

TEST_F(SpriteTest, FlushAndEndSendTheBatchOneDrawPerTextureRun) {
  Sprite sprite(*device);
  ASSERT_EQ(sprite.Begin(kSpriteAlphaBlend), S_OK);
  sprite.Draw(texture.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  sprite.Draw(texture.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  sprite.Draw(other.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  EXPECT_EQ(Draws(), 0u);
  EXPECT_EQ(sprite.Flush(), S_OK);
  EXPECT_EQ(Draws(), 2u);
  EXPECT_EQ(sprite.Flush(), S_OK);  // nothing batched: nothing sent
  EXPECT_EQ(Draws(), 2u);
  sprite.Draw(texture.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  sprite.DropBatch();  // as on a lost device
  sprite.End();
  EXPECT_EQ(Draws(), 2u);
  EXPECT_EQ(sprite.Batches(), 2u);
  EXPECT_EQ(State(kRsLighting), 1u);
}

// A texture destroyed while its quads wait in the batch (a text texture
// made for one frame) is drawn before it goes, in its place among the
// quads; what comes after is drawn with the rest.
TEST_F(SpriteTest, ATextureDestroyedWhileBatchedIsDrawnBeforeItGoes) {
  Sprite sprite(*device);
  ASSERT_EQ(sprite.Begin(kSpriteAlphaBlend), S_OK);
  sprite.Draw(texture.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  sprite.Draw(other.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  const std::string gone =
      "SetTexture 0 #" + std::to_string(static_cast<RecordingTexture*>(texture.get())->Serial());
  texture.reset();
  EXPECT_EQ(Draws(), 2u);
  sprite.Draw(other.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  std::unique_ptr<ITexture> unused;
  ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, kFormatA8R8G8B8, kPoolManaged, unused), S_OK);
  unused.reset();  // never drawn: the batch waits on
  EXPECT_EQ(Draws(), 2u);
  sprite.End();
  EXPECT_EQ(Draws(), 3u);
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), gone), 1);
}

// Quads of textures A and B placed along a row of the 64 x 48 screen, and
// the draw calls they give: a quad joins an earlier run of its texture only
// when nothing drawn since covers its pixels, so the picture is the one of
// drawing in order.
TEST_F(SpriteTest, QuadsThatShareNoPixelJoinEarlierRunsOfTheirTexture) {
  const struct {
    const char* name;
    std::vector<std::pair<char, float>> quads;  // texture, x (4 x 4 texels of A, 16 x 8 of B)
    std::vector<std::string> draws;             // texture and triangle count per draw call
  } cases[] = {
      {"alternating apart", {{'A', 0}, {'B', 20}, {'A', 40}}, {"A 4", "B 2"}},
      {"alternating on top", {{'A', 0}, {'B', 0}, {'A', 0}}, {"A 2", "B 2", "A 2"}},
      {"touching counts as covering", {{'A', 0}, {'B', 4}, {'A', 20}}, {"A 2", "B 2", "A 2"}},
      {"the latest run it overlaps bounds it",
       {{'A', 0}, {'B', 20}, {'A', 30}, {'B', 32}},
       {"A 2", "B 2", "A 2", "B 2"}},
      {"apart from all later runs", {{'A', 0}, {'B', 8}, {'B', 30}, {'A', 50}}, {"A 4", "B 4"}},
      {"off the screen, still kept in order", {{'A', -30}, {'B', -20}, {'A', -30}}, {"A 2", "B 2", "A 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.calls.clear();
    device->drawnVertices.clear();
    Sprite sprite(*device);
    ASSERT_EQ(sprite.Begin(kSpriteAlphaBlend), S_OK);
    for (const auto& [which, x] : c.quads) {
      const Vector3 position{x, 10, 0};
      ITexture* t = which == 'A' ? other.get() : texture.get();
      ASSERT_EQ(sprite.Draw(t, nullptr, nullptr, &position, 0xFFFFFFFF), S_OK);
    }
    ASSERT_EQ(sprite.End(), S_OK);
    std::vector<std::string> draws;
    for (const std::string& call : log.calls) {
      if (call.rfind("DrawPrimitiveUP", 0) != 0) continue;
      // "DrawPrimitiveUP 4 <triangles> #<serial>"
      const size_t count = call.find(' ', 18);
      const bool isA = call.substr(call.find('#')) ==
                       "#" + std::to_string(static_cast<RecordingTexture*>(other.get())->Serial());
      draws.push_back(std::string(isA ? "A " : "B ") + call.substr(18, count - 18));
    }
    EXPECT_EQ(draws, c.draws);
  }
}
