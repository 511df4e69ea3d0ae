// The render manager on the OpenGL device, read back pixel by pixel: solid
// rectangles cover exactly their pixels, a 1:1 sprite shows its texels
// exactly, outlined and shadowed text (written to a PNG to look at), and an
// outline that looks as its eight moved copies.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/gfx/render_manager.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"

using namespace VL3D;
namespace gfx = platform::gfx;

namespace {

// Window and back-buffer size. Its last pixel is (159, 99), which the third fill in the rectangle
// test covers alone.
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 100;
// The clear colour differs from every fill and sprite colour, so any uncovered pixel can be told
// apart.
constexpr gfx::Color kBackground = 0xFF203040;

// Returns the same owned texture whatever the time, so a sprite drawn with it shows fixed texels.
class PlainTexture final : public ISpriteTexture {
 public:
  gfx::ITexture* SpriteTextureAt(float) override { return texture.get(); }
  std::unique_ptr<gfx::ITexture> texture;
};

class RenderManagerGlTest : public testing::Test {
 protected:
  // Order matters: the window exists before the device is made for it, the driver factory is set
  // before CreateDevice, and the sprite is created only once a device exists.
  void SetUp() override {
    ASSERT_TRUE(window_.OpenWindow("2d", kWidth, kHeight));
    graphic_.SetDriverFactory([] { return std::make_unique<gfx::GlDriver>(); });
    graphic_.SetDeviceWindow(window_.window());
    graphic_.SetWindowSize(Size{kWidth, kHeight});
    ASSERT_EQ(graphic_.CreateDevice(), S_OK);
    ASSERT_EQ(manager_->CreateSprite(), S_OK);
  }
  // Teardown runs in reverse order: the manager and its sprite go first, while the device still
  // exists, then the device, then the window.
  void TearDown() override {
    manager_.reset();
    graphic_.Release();
    window_.Close();
  }

  gfx::IDevice& Device() { return *graphic_.Device(); }
  // Clears colour to kBackground and depth to 1.0, then opens the scene and the sprite batch.
  // EndFrame closes them in reverse order before reading back. A failing ASSERT here returns only
  // from this helper.
  void BeginFrame() {
    ASSERT_EQ(Device().Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kBackground, 1.0f, 0), S_OK);
    ASSERT_EQ(Device().BeginScene(), S_OK);
    ASSERT_EQ(manager_->BeginSprites(), S_OK);
  }
  gfx::Image EndFrame() {
    manager_->EndSprites();
    Device().EndScene();
    gfx::Image image;
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(Device().ReadBackBuffer(image), S_OK);
    return image;
  }

  orv::test::GlWindow window_;
  CVLGraphic graphic_;
  // Declared after graphic_, so graphic_ is already constructed when the manager binds to it, and
  // it is destroyed before graphic_.
  std::unique_ptr<CVLRenderManager> manager_ = std::make_unique<CVLRenderManager>(graphic_);
};

}  // namespace

TEST_F(RenderManagerGlTest, SolidRectanglesCoverExactlyTheirPixels) {
  // Rectangles are left, top, right, bottom with right and bottom exclusive. {159, 99, 160, 100}
  // is the single bottom-right pixel, and {40, 60, 41, 90} is a 1 x 30 column.
  const struct {
    gfx::Rect rect;
    gfx::Color color;
  } fills[] = {{{10, 20, 30, 25}, 0xFFFF0000},
               {{0, 0, 1, 1}, 0xFF00FF00},
               {{159, 99, 160, 100}, 0xFF0000FF},
               {{40, 60, 41, 90}, 0xFFFFFF00}};
  const gfx::Rect clip{100, 10, 120, 30};
  const gfx::Rect clipped{90, 0, 140, 50};  // drawn through the scissor: only `clip` shows
  BeginFrame();
  for (const auto& f : fills) ASSERT_EQ(manager_->FillRect(f.color, f.rect), S_OK);
  ASSERT_EQ(manager_->SetScissor(&clip), S_OK);
  ASSERT_EQ(manager_->FillRect(0xFFFF00FF, clipped), S_OK);
  ASSERT_EQ(manager_->SetScissor(nullptr), S_OK);
  const gfx::Image image = EndFrame();

  // Half-open test matching the exclusive right and bottom edges. The coordinates are cast because
  // Rect's fields are compared as int32_t.
  const auto inside = [](const gfx::Rect& r, uint32_t x, uint32_t y) {
    return static_cast<int32_t>(x) >= r.left && static_cast<int32_t>(x) < r.right &&
           static_cast<int32_t>(y) >= r.top && static_cast<int32_t>(y) < r.bottom;
  };
  int wrong = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      gfx::Color expected = kBackground;
      // The last matching fill wins, as in draw order. The scissored magenta fill was drawn last,
      // so it is checked last.
      for (const auto& f : fills) {
        if (inside(f.rect, x, y)) expected = f.color;
      }
      if (inside(clip, x, y)) expected = 0xFFFF00FF;
      // Every mismatch is counted, but only the first nine are reported.
      if (image.At(x, y) != expected && ++wrong < 10) {
        ADD_FAILURE() << x << "," << y << ": " << std::hex << image.At(x, y) << " not " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(RenderManagerGlTest, AnUnscaledSpriteShowsItsTexelsExactly) {
  // An 8 x 8 checkerboard whose texels also carry their own coordinates.
  PlainTexture board;
  ASSERT_EQ(Device().CreateTexture(8, 8, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, board.texture), S_OK);
  const auto texel = [](uint32_t x, uint32_t y) -> gfx::Color {
    // Red alternates 0x80 and 0xF0 as a checkerboard, green is x*32 and blue is y*32, so every
    // texel differs. For example, (3, 5) has an even sum, giving 0xF0 | 0x60 | 0xA0, which is
    // 0xFFF060A0. Any shift or filtering would therefore show.
    const uint32_t dark = ((x + y) & 1) != 0 ? 0x80u : 0xF0u;
    return 0xFF000000u | (dark << 16) | ((x * 32) << 8) | (y * 32);
  };
  gfx::LockedRect locked;
  ASSERT_EQ(board.texture->LockRect(0, locked, nullptr, 0), S_OK);
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      const gfx::Color value = texel(x, y);
      // Rows are addressed through the lock's pitch, since rows may be padded, at 4 bytes per
      // texel.
      std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &value, 4);
    }
  }
  board.texture->UnlockRect(0);

  const gfx::Rect source{2, 3, 7, 8};  // 5 x 5 texels from (2, 3)
  BeginFrame();
  // A null source rectangle draws all 8 x 8 texels at (13, 7). Stretching into an 8 x 8 rectangle
  // at (100, 40) is also 1:1, so both must match texel(x, y) exactly.
  ASSERT_EQ(manager_->DrawSprite(0, nullptr, 13, 7, 0xFFFFFFFF, 0, &board), S_OK);
  ASSERT_EQ(manager_->DrawSprite(0, &source, 50, 40, 0xFFFFFFFF, 0, &board), S_OK);
  ASSERT_EQ(manager_->DrawSpriteStretched(0, &board, nullptr, gfx::Rect{100, 40, 108, 48}, 0xFFFFFFFF, 0),
            S_OK);
  const gfx::Image image = EndFrame();
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(image.At(13 + x, 7 + y), texel(x, y)) << x << "," << y;
      EXPECT_EQ(image.At(100 + x, 40 + y), texel(x, y)) << x << "," << y;
    }
  }
  for (uint32_t y = 0; y < 5; ++y) {
    for (uint32_t x = 0; x < 5; ++x)
      EXPECT_EQ(image.At(50 + x, 40 + y), texel(2 + x, 3 + y)) << x << "," << y;
  }
  // Pixels just outside the sprites: the sprite at (13, 7) spans columns 13..20 and rows 7..14,
  // and the cut sprite spans columns 50..54.
  EXPECT_EQ(image.At(12, 7), kBackground);
  EXPECT_EQ(image.At(21, 7), kBackground);
  EXPECT_EQ(image.At(13, 15), kBackground);
  EXPECT_EQ(image.At(55, 40), kBackground);
}

TEST_F(RenderManagerGlTest, OutlinedAndShadowedChineseAndLatinText) {
  CVLSpriteFont* font = manager_->GetSpriteFont("\xcb\xce\xcc\xe5", 16);  // "宋体"
  CVLSpriteFont* big = manager_->GetSpriteFont("\xcb\xce\xcc\xe5", 24, 700);
  ASSERT_TRUE(font && big);
  // Three separate horizontal bands, one per call, each starting at x = 4.
  const gfx::Rect outlined{4, 4, 156, 30};
  const gfx::Rect shadowed{4, 34, 156, 60};
  const gfx::Rect centred{4, 64, 156, 96};
  BeginFrame();
  ASSERT_EQ(
      manager_->DrawTextOutlined(font, u"确定 OK 中文 Text", -1, outlined, 0, 0xFFFFFFFF, 0xFF000000, 1),
      S_OK);
  ASSERT_EQ(manager_->DrawTextShadowed(font, u"阴影 Shadow", -1, shadowed, 0, 0xFFFFD040, 2, 2, 0xFF000000),
            S_OK);
  ASSERT_EQ(
      manager_->DrawTextOutlined(big, u"居中 Mid", -1, centred, 0x1 | 0x4 | 0x20, 0xFF40FF40, 0xFF000000, 1),
      S_OK);
  const gfx::Image image = EndFrame();
  EXPECT_EQ(gfx::WritePngFile(image, orv_test::ShotPath("render_manager_text.png")), S_OK);

  // White text with black around it in the first band, yellow over black in
  // the second, green in the third; nothing changed outside the bands.
  const auto count = [&](const gfx::Rect& r, auto near) {
    // Counts the pixels in the half-open rectangle that satisfy `near`. The colour thresholds
    // leave room for anti-aliased glyph edges.
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) n += near(image.At(x, y)) ? 1 : 0;
    }
    return n;
  };
  // Channel shifts in ARGB are 16 for red, 8 for green and 0 for blue.
  const auto channel = [](gfx::Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  const auto white = [&](gfx::Color c) {
    return channel(c, 16) > 0xE0 && channel(c, 8) > 0xE0 && channel(c, 0) > 0xE0;
  };
  const auto black = [&](gfx::Color c) {
    return channel(c, 16) < 0x10 && channel(c, 8) < 0x10 && channel(c, 0) < 0x10;
  };
  const auto yellow = [&](gfx::Color c) {
    return channel(c, 16) > 0xE0 && channel(c, 8) > 0xB0 && channel(c, 0) < 0x60;
  };
  const auto green = [&](gfx::Color c) { return channel(c, 16) < 0x60 && channel(c, 8) > 0xE0; };
  EXPECT_GT(count(outlined, white), 100);
  EXPECT_GT(count(outlined, black), 100);
  EXPECT_GT(count(shadowed, yellow), 50);
  EXPECT_GT(count(shadowed, black), 10);
  EXPECT_GT(count(centred, green), 100);
  EXPECT_GT(count(centred, black), 100);
  // The centred line leaves both ends of its band alone.
  EXPECT_EQ(count(gfx::Rect{4, 64, 30, 96}, green), 0);
  EXPECT_EQ(count(gfx::Rect{130, 64, 156, 96}, green), 0);
  // Columns 0..2 lie left of every band and of a 1-pixel outline around text at x >= 4, so all 3 *
  // 100 of their pixels must still show the clear colour.
  EXPECT_EQ(
      count(gfx::Rect{0, 0, 3, static_cast<int32_t>(kHeight)}, [](gfx::Color c) { return c == kBackground; }),
      3 * static_cast<int>(kHeight));
  // The fonts came from GetSpriteFont, and each is released once here.
  font->Release();
  big->Release();
}

// The outline is drawn one glyph at a time; it must look as the eight
// moved copies of the text drawn one after another do, over a background
// that is not uniform, for a cut and an uncut line, opaque or fading.
TEST_F(RenderManagerGlTest, AnOutlineLooksAsItsEightCopies) {
  CVLSpriteFont* font = manager_->GetSpriteFont("DejaVu Sans", 18, 700);
  ASSERT_NE(font, nullptr);
  const struct {
    const char* name;
    gfx::Rect rect;
    uint32_t format;
    int32_t width;
    gfx::Color outline;
  } cases[] = {
      {"width 1", {4, 4, 156, 40}, 0, 1, 0xFF000000},
      {"width 2, coloured", {4, 30, 156, 70}, 0x1, 2, 0xFFFF2060},
      {"width -3", {4, 50, 156, 96}, 0x1 | 0x4, -3, 0xFF2040FF},
      {"cut by the rectangle", {10, 12, 70, 24}, 0, 2, 0xFF000000},
      {"not cut", {10, 12, 70, 24}, 0x100, 2, 0xFF000000},
      {"fading", {4, 4, 156, 40}, 0, 1, 0x80000000},
  };
  // Twenty-pixel stripes, grey where x is a multiple of 40 and blue elsewhere. Eight of them cover
  // the 160-pixel width, so errors in blend order show against differing colours.
  const auto background = [&] {
    for (int32_t x = 0; x < static_cast<int32_t>(kWidth); x += 20) {
      manager_->FillRect(x % 40 == 0 ? 0xFFC0C0C0 : 0xFF406080, gfx::Rect{x, 0, x + 20, 100});
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char16_t* text = u"Outline 轮廓 gy";
    BeginFrame();
    background();
    const int32_t w = c.width;
    // The four axis offsets and four diagonal offsets scaled by w. A negative w gives the same
    // eight positions, because the set is symmetric.
    const int32_t offsets[8][2] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w, -w}, {w, -w}, {-w, w}, {w, w}};
    for (const auto& offset : offsets) {
      gfx::Rect moved{c.rect.left + offset[0], c.rect.top + offset[1], c.rect.right + offset[0],
                      c.rect.bottom + offset[1]};
      // The reference is drawn straight through the device font: eight copies in the outline
      // colour, then the white text on top.
      font->DeviceFont()->DrawText(manager_->Sprite(), text, -1, &moved, c.format, c.outline);
    }
    gfx::Rect unmoved = c.rect;
    font->DeviceFont()->DrawText(manager_->Sprite(), text, -1, &unmoved, c.format, 0xFFFFFFFF);
    const gfx::Image copies = EndFrame();

    BeginFrame();
    background();
    ASSERT_EQ(manager_->DrawTextOutlined(font, text, -1, c.rect, c.format, 0xFFFFFFFF, c.outline, c.width),
              S_OK);
    const gfx::Image outlined = EndFrame();
    // The same path is used in every case, so the file keeps the last case drawn.
    EXPECT_EQ(gfx::WritePngFile(outlined, orv_test::ShotPath("render_manager_outline.png")), S_OK);

    int worst = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const gfx::Color a = copies.At(x, y), b = outlined.At(x, y);
        // Only red, green and blue are compared, because alpha is left out of the shifts.
        for (int shift : {0, 8, 16}) {
          const int d =
              std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
          worst = std::max(worst, d);
        }
      }
    }
    // Copies round after each blend, the outline glyph once.
    EXPECT_LE(worst, 2);
  }
  // Released once, after all six cases.
  font->Release();
}
