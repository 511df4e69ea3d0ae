// The font object on the recording device: metrics, preloading into the
// atlas, the format flags (alignment, lines, clipping, measuring) and text
// shaped once per string.
#include "platform/gfx/font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/recording_device.h"

using namespace platform::gfx;

namespace {

struct Box {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};

class FontTest : public testing::Test {
 protected:
  FontTest() {
    PresentParameters p;
    p.backBufferWidth = 320;
    p.backBufferHeight = 200;
    device = std::make_unique<RecordingDevice>(log, p);
    FontDesc desc;
    desc.height = 16;
    desc.faceName = u"宋体";
    EXPECT_EQ(Font::Create(*device, desc, font), S_OK);
  }

  // The box of the quads drawn since the last call, in pixel edges.
  Box Drawn() {
    Box box;
    for (const TransformedVertex& v : device->drawnVertices) {
      box.left = std::min(box.left, v.x + 0.5f);
      box.top = std::min(box.top, v.y + 0.5f);
      box.right = std::max(box.right, v.x + 0.5f);
      box.bottom = std::max(box.bottom, v.y + 0.5f);
    }
    device->drawnVertices.clear();
    return box;
  }

  int32_t Width(const char16_t* text) {
    Rect r{0, 0, 1000, 1000};
    font->DrawText(nullptr, text, -1, &r, kDtCalcRect, 0);
    return r.right - r.left;
  }

  RecordingLog log;
  std::unique_ptr<RecordingDevice> device;
  std::unique_ptr<Font> font;
};

}  // namespace

TEST_F(FontTest, CreationMetricsAndPreloading) {
  ASSERT_NE(font, nullptr);
  platform::text::TextMetrics metrics;
  ASSERT_EQ(font->GetTextMetrics(metrics), S_OK);
  EXPECT_EQ(metrics.height, 16);
  EXPECT_EQ(font->Desc().faceName, u"宋体");

  EXPECT_EQ(font->Atlas().PageCount(), 0u);
  ASSERT_EQ(font->PreloadText(u"abc中", -1), S_OK);
  EXPECT_EQ(font->Atlas().PageCount(), 1u);
  EXPECT_TRUE(device->drawnVertices.empty());  // preloading draws nothing

  std::unique_ptr<Font> huge;
  FontDesc desc;
  desc.height = 100000;  // from a script: refused rather than rasterised
  EXPECT_EQ(Font::Create(*device, desc, huge), E_INVALIDARG);
  EXPECT_EQ(huge, nullptr);
  // The largest size allowed still keeps its atlas pages at 16 MB.
  desc.height = -2048;
  ASSERT_EQ(Font::Create(*device, desc, huge), S_OK);
  Rect r{0, 0, 4096, 4096};
  huge->DrawText(nullptr, u"中", 1, &r, 0, 0xFFFFFFFF);
  EXPECT_LE(huge->Atlas().PageSize(), 2048u);
}

TEST_F(FontTest, AlignmentFlagsPlaceTheText) {
  const int32_t width = Width(u"Hello");
  ASSERT_GT(width, 0);
  const Rect area{10, 20, 210, 120};
  const struct {
    uint32_t format;
    int32_t left;
    int32_t top;
  } cases[] = {
      {kDtLeft | kDtTop, 10, 20},
      {kDtCenter, 10 + (200 - width) / 2, 20},
      {kDtRight, 210 - width, 20},
      {kDtVCenter | kDtSingleLine, 10, 20 + (100 - 16) / 2},
      {kDtBottom | kDtRight | kDtSingleLine, 210 - width, 120 - 16},
  };
  for (const auto& c : cases) {
    Rect measured = area;
    EXPECT_EQ(font->DrawText(nullptr, u"Hello", 5, &measured, c.format | kDtCalcRect, 0), 16) << c.format;
    EXPECT_EQ(measured.left, c.left) << c.format;
    EXPECT_EQ(measured.top, c.top) << c.format;
    EXPECT_EQ(measured.right, c.left + width) << c.format;
    EXPECT_EQ(measured.bottom, c.top + 16) << c.format;
    EXPECT_TRUE(device->drawnVertices.empty());

    // Drawn, the ink lies inside the measured box.
    Rect target = area;
    EXPECT_EQ(font->DrawText(nullptr, u"Hello", 5, &target, c.format, 0xFFFFFFFF), 16);
    const Box ink = Drawn();
    EXPECT_GE(ink.left, c.left - 1.0f) << c.format;
    EXPECT_LE(ink.right, c.left + width + 1.0f) << c.format;
    EXPECT_GE(ink.top, c.top) << c.format;
    EXPECT_LE(ink.bottom, c.top + 16) << c.format;
    EXPECT_LT(ink.left, c.left + 4.0f) << c.format;
  }
}

TEST_F(FontTest, LinesClippingAndEmptyText) {
  Rect r{0, 0, 300, 100};
  EXPECT_EQ(font->DrawText(nullptr, u"ab\ncd\r\nef", -1, &r, kDtCalcRect, 0), 48);
  r = Rect{0, 0, 300, 100};
  EXPECT_EQ(font->DrawText(nullptr, u"ab\ncd\r\nef", -1, &r, kDtCalcRect | kDtSingleLine, 0), 16);
  EXPECT_EQ(r.right, Width(u"abcdef"));

  // A text wider than its rectangle is cut at the edge unless told not to.
  Rect narrow{0, 0, 20, 16};
  font->DrawText(nullptr, u"WWWWWWWW", -1, &narrow, 0, 0xFFFFFFFF);
  Box ink = Drawn();
  EXPECT_LE(ink.right, 20.0f);
  EXPECT_GT(ink.right, 15.0f);
  font->DrawText(nullptr, u"WWWWWWWW", -1, &narrow, kDtNoClip, 0xFFFFFFFF);
  ink = Drawn();
  EXPECT_GT(ink.right, 60.0f);

  EXPECT_EQ(font->DrawText(nullptr, u"", -1, &narrow, 0, 0xFFFFFFFF), 0);
  EXPECT_EQ(font->DrawText(nullptr, nullptr, 3, &narrow, 0, 0xFFFFFFFF), 0);
  EXPECT_EQ(font->DrawText(nullptr, u"x", 1, nullptr, 0, 0xFFFFFFFF), 0);
  EXPECT_TRUE(device->drawnVertices.empty());
}

TEST_F(FontTest, TextIsShapedOncePerStringAndDrawnThroughTheGivenSprite) {
  Sprite sprite(*device);
  ASSERT_EQ(sprite.Begin(kSpriteAlphaBlend), S_OK);
  for (int frame = 0; frame < 3; ++frame) {
    for (const char16_t* text : {u"确定", u"取消", u"OK"}) {
      Rect r{0, 0, 100, 20};
      font->DrawText(&sprite, text, -1, &r, kDtCenter | kDtVCenter | kDtSingleLine, 0xFF000000);
    }
  }
  EXPECT_EQ(font->Runs().ShapeCount(), 3u);
  // Every glyph of the three strings comes from one atlas page: one batch.
  EXPECT_TRUE(device->drawnVertices.empty());
  ASSERT_EQ(sprite.End(), S_OK);
  EXPECT_EQ(sprite.Batches(), 1u);
  EXPECT_EQ(device->drawnVertices.size(), 3u * 6u * 6u);  // 6 glyphs a frame, 6 vertices each
}

TEST_F(FontTest, AFullAtlasPageOpensAnother) {
  FontDesc desc;
  desc.height = -64;  // 64-pixel ideographs: a 1024 x 1024 page holds about 225
  desc.faceName = u"宋体";
  std::unique_ptr<Font> large;
  ASSERT_EQ(Font::Create(*device, desc, large), S_OK);
  std::u16string text;
  for (char16_t c = 0x4E00; c < 0x4E00 + 400; ++c) text.push_back(c);
  ASSERT_EQ(large->PreloadText(text.c_str(), static_cast<int32_t>(text.size())), S_OK);
  EXPECT_GE(large->Atlas().PageCount(), 2u);

  // Drawn, every ideograph shows, batched by page.
  Sprite sprite(*device);
  ASSERT_EQ(sprite.Begin(kSpriteAlphaBlend), S_OK);
  Rect r{0, 0, 100000, 100};
  large->DrawText(&sprite, text.c_str(), static_cast<int32_t>(text.size()), &r, kDtNoClip, 0xFFFFFFFF);
  ASSERT_EQ(sprite.End(), S_OK);
  EXPECT_EQ(device->drawnVertices.size(), text.size() * 6);
  EXPECT_GE(sprite.Batches(), 2u);
}
