// Image, animated, page and user-data textures on the recording device.
#include "engine/resource/texture/texture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/resource/texture/animation_budget.h"
#include "tests/engine/resource/texture/texture_fixture.h"
#include "tests/platform/image/image_files.h"

namespace VL3D {
namespace {

namespace gfx = platform::gfx;
using testing::MakeGif;
using testing::Textures;

TEST_F(Textures, AnImageFileBecomesATextureOfItsOwnSizeOnFirstUse) {
  // A uniform 5 x 3 image whose first pixel is half-transparent red, to check that alpha and
  // channel order come through.
  std::vector<uint32_t> pixels(5 * 3, 0xFF102030u);
  pixels[0] = 0x80FF0000u;
  const auto png = test_images::EncodePng(5, 3, pixels, PNG_FORMAT_BGRA);
  host_.files["a.png"].assign(png.begin(), png.end());
  CVLTexture* texture = Load("a.png", true, 1);
  // The async load has only queued a job, so there is nothing to draw yet.
  EXPECT_EQ(texture->SpriteTextureAt(0.0f), nullptr);  // still loading
  host_.RunNextJob();
  ASSERT_EQ(texture->State(), kResourceLoaded);
  EXPECT_EQ(texture->Kind(), kTextureImage);
  EXPECT_EQ(texture->ImageWidth(), 5u);
  EXPECT_EQ(texture->ImageHeight(), 3u);
  // Loading decodes the file but makes no device texture; that waits for first use.
  EXPECT_EQ(texture->GetD3DTexture(), nullptr);

  // The render manager's road makes the device objects on the spot.
  ASSERT_NE(texture->SpriteTextureAt(0.0f), nullptr);
  ASSERT_EQ(texture->MakeReady(), 1);
  // Once the device texture is made, no decoded bytes are kept.
  EXPECT_EQ(texture->DataSize(), 0u);
  // A still image gives the same texture at any time.
  gfx::RecordingTexture& made = Recorded(texture->GetD3DTextureAt(3.0f));
  gfx::SurfaceDesc desc;
  ASSERT_EQ(made.GetLevelDesc(0, desc), S_OK);
  EXPECT_EQ(desc.width, 5u);
  EXPECT_EQ(desc.height, 3u);
  // The texture has one level, as the load asked for with mips set to 1.
  EXPECT_EQ(made.GetLevelCount(), 1u);
  EXPECT_EQ(made.PixelAt(0, 0, 0), 0x80FF0000u);
  EXPECT_EQ(made.PixelAt(0, 4, 2), 0xFF102030u);
  texture->Release();
  // Releasing the last reference destroys the device texture.
  EXPECT_EQ(device_.LiveTextures(), 0u);
}

TEST_F(Textures, BytesThatAreNoImageFailTheLoad) {
  // The third case starts with the same sixteen bytes as MakeGif's output and stops there.
  const std::string cases[] = {"short", "not an image file at all",
                               std::string("GIF89a\x02\x00\x02\x00\x81\x00\x00\xff\x00\x00", 16)};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    host_.files["bad.png"] = bytes;
    CVLTexture* texture = Load("bad.png");
    EXPECT_EQ(texture->State(), kResourceFailed);
    EXPECT_FALSE(texture->IsLoaded());
    EXPECT_EQ(texture->MakeReady(), 0);
    texture->Release();
  }
  // Once released, the failed textures leave no entry behind in the texture table.
  EXPECT_EQ(manager_.EntryCount(kTextureTable), 0u);
}

TEST_F(Textures, AnAnimatedGifShowsItsFramesByTime) {
  // Delays 10, 0 (counts as 10) and 20: 40 hundredths in all.
  host_.files["a.gif"] = MakeGif({{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}}, {10, 0, 20});
  CVLTexture* texture = Load("a.gif");
  ASSERT_EQ(texture->State(), kResourceLoaded);
  EXPECT_EQ(texture->Kind(), kTextureAnimated);
  EXPECT_EQ(texture->ImageWidth(), 2u);
  ASSERT_EQ(texture->MakeReady(), 1);
  struct Case {
    float seconds;
    gfx::Color colour;
  };
  // The frames cover 0 to 0.1, 0.1 to 0.2 and 0.2 to 0.4 seconds, and time wraps every 0.4 s, so
  // 0.45 shows the frame at 0.05 (red) and 0.55 shows the one at 0.15 (green).
  const Case cases[] = {{0.0f, 0xFFFF0000},  {0.05f, 0xFFFF0000}, {0.15f, 0xFF00FF00}, {0.25f, 0xFF0000FF},
                        {0.39f, 0xFF0000FF}, {0.45f, 0xFFFF0000}, {0.55f, 0xFF00FF00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    gfx::ITexture* frame = texture->GetD3DTextureAt(c.seconds);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Recorded(frame).PixelAt(0, 1, 1), c.colour);
  }
  // The timeless accessor gives the frame at time 0.
  EXPECT_EQ(texture->GetD3DTexture(), texture->GetD3DTextureAt(0.0f));
  // There is one device texture per frame.
  EXPECT_EQ(device_.LiveTextures(), 3u);
  texture->Release();
  EXPECT_EQ(device_.LiveTextures(), 0u);
}

TEST_F(Textures, AGifWithoutImagesLoadsAndDrawsNothing) {
  host_.files["empty.gif"] = MakeGif({}, {});
  CVLTexture* texture = Load("empty.gif");
  EXPECT_EQ(texture->State(), kResourceLoaded);
  EXPECT_EQ(texture->MakeReady(), 1);
  // There is nothing to draw at any time.
  EXPECT_EQ(texture->SpriteTextureAt(0.5f), nullptr);
  texture->Release();
}

TEST_F(Textures, AnEndlessAnimationKeepsItsFirstFramesAndSaysSoOnce) {
  // 1,001 frames: the last is left out, and the log has one line about it.
  const std::vector<std::vector<uint8_t>> frames(1001, std::vector<uint8_t>{1, 1, 1, 1});
  host_.files["long.gif"] = MakeGif(frames, std::vector<uint16_t>(frames.size(), 1));
  ::testing::internal::CaptureStderr();
  CVLTexture* texture = Load("long.gif");
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(texture->State(), kResourceLoaded);
  ASSERT_NE(texture->GetAnimation(), nullptr);
  EXPECT_EQ(texture->GetAnimation()->frames.size(), 1000u);
  // The cut is logged once for the whole file, not once per dropped frame.
  EXPECT_EQ(log, "long.gif cut: more than 1000 frames, the first 1000 kept\n");
  ASSERT_EQ(texture->MakeReady(), 1);
  // Each kept frame becomes its own device texture.
  EXPECT_EQ(device_.LiveTextures(), 1000u);
  texture->Release();
}

// Animations are bounded all together as well as one by one: the first
// pictures keep their frames, a later one gets what is left (its first frame
// at least, as a still picture) with one line saying so, and a picture that
// goes gives its frames' share back.
TEST_F(Textures, AnimationFramesAreBoundedAllTogether) {
  // The budget is shared by the whole process, so the test works relative to what is already held
  // and puts the capacity back at the end.
  AnimationFrameBudget& budget = SharedAnimationFrameBudget();
  const uint64_t capacity = budget.Capacity();
  const uint64_t heldBefore = budget.Held();
  // One 2 x 2 frame at four bytes a pixel takes 16 bytes.
  constexpr uint64_t kFrameBytes = 2 * 2 * 4;
  // This leaves room for ten more frames: a takes 6, b gets the 4 that are left, and c, with none
  // left, still keeps its first frame, so 11 are held.
  budget.SetCapacity(heldBefore + 10 * kFrameBytes);
  const std::vector<std::vector<uint8_t>> frames(6, std::vector<uint8_t>{1, 2, 3, 0});
  for (const char* name : {"a.gif", "b.gif", "c.gif", "d.gif"})
    host_.files[name] = MakeGif(frames, std::vector<uint16_t>(frames.size(), 10));
  auto frameCount = [](CVLTexture* texture) {
    return texture->GetAnimation() != nullptr ? texture->GetAnimation()->frames.size() : size_t{0};
  };

  CVLTexture* a = Load("a.gif");
  ::testing::internal::CaptureStderr();
  CVLTexture* b = Load("b.gif");
  CVLTexture* c = Load("c.gif");
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(frameCount(a), 6u);
  EXPECT_EQ(frameCount(b), 4u);
  EXPECT_EQ(frameCount(c), 1u);
  const std::string bound = std::to_string(budget.Capacity());
  EXPECT_EQ(log, "b.gif cut: the frames of all animations together reached " + bound +
                     " bytes, the first 4 kept\nc.gif cut: the frames of all animations together reached " +
                     bound + " bytes, the first 1 kept\n");
  // Made into textures, the frames keep their share.
  ASSERT_EQ(b->MakeReady(), 1);
  // Still 11 frames are held, because making b's textures does not give back its share.
  EXPECT_EQ(budget.Held(), heldBefore + 11 * kFrameBytes);

  a->Release();
  b->Release();
  // Only c's single frame is left.
  EXPECT_EQ(budget.Held(), heldBefore + kFrameBytes);
  CVLTexture* d = Load("d.gif");
  // With 9 frames free, d keeps all 6.
  EXPECT_EQ(frameCount(d), 6u);
  d->Release();
  c->Release();
  EXPECT_EQ(budget.Held(), heldBefore);
  budget.SetCapacity(capacity);
}

TEST_F(Textures, FailedCreationLeavesNothingToDraw) {
  host_.files["a.gif"] = MakeGif({{0, 1, 2, 3}}, {5});
  const auto png = test_images::EncodePng(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF), PNG_FORMAT_BGRA);
  host_.files["a.png"].assign(png.begin(), png.end());
  for (const char* name : {"a.gif", "a.png"}) {
    SCOPED_TRACE(name);
    CVLTexture* texture = Load(name);
    environment_.device = nullptr;  // no device yet: tried again later
    EXPECT_EQ(texture->MakeReady(), 0);
    // Without a device, the decoded bytes are kept for a later try.
    EXPECT_GT(texture->DataSize(), 0u);
    environment_.device = &device_;
    // The next texture the device is asked to create fails with E_OUTOFMEMORY.
    device_.createTextureResults.push_back(E_OUTOFMEMORY);
    EXPECT_EQ(texture->MakeReady(), 0);
    EXPECT_EQ(texture->MakeReady(), 0);  // the bytes are spent
    EXPECT_EQ(texture->GetD3DTextureAt(0.0f), nullptr);
    texture->Release();
  }
  EXPECT_EQ(device_.LiveTextures(), 0u);
}

TEST_F(Textures, PageAndUserDataTexturesAreReadyAtOnceAndShowTheBrowsersTexture) {
  CVLTexture* page = Load("wr|http://host/video.html", true);
  environment_.userDataPage = "http://host/user-video.html";
  CVLTexture* data = Load("vr|12345", true);
  EXPECT_TRUE(host_.jobs.empty());
  // Neither load was given a job although async was asked for; the page texture opened its URL,
  // and the user-data texture asked the environment for its page with the whole path.
  EXPECT_EQ(environment_.calls, (std::vector<std::string>{"open http://host/video.html", "data vr|12345"}));
  for (CVLTexture* texture : {page, data}) {
    EXPECT_EQ(texture->Kind(), kTexturePage);
    EXPECT_EQ(texture->State(), kResourceLoaded);
    // Page textures report a fixed 400 x 300 size.
    EXPECT_EQ(texture->ImageWidth(), 400u);
    EXPECT_EQ(texture->ImageHeight(), 300u);
    EXPECT_EQ(texture->MakeReady(), 1);
    // They own no device texture; what is drawn comes from the environment's PageTexture at draw
    // time.
    EXPECT_EQ(texture->GetD3DTexture(), nullptr);
  }
  std::unique_ptr<gfx::ITexture> shown;
  ASSERT_EQ(device_.CreateTexture(4, 4, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, shown), S_OK);
  environment_.page = shown.get();
  EXPECT_EQ(page->GetD3DTextureAt(1.0f), shown.get());
  page->Release();
  // Releasing a page texture closes the URL it opened.
  EXPECT_EQ(environment_.calls.back(), "close http://host/video.html");
  // A user-data texture closes the page its data opened.
  data->Release();
  EXPECT_EQ(environment_.calls.back(), "close http://host/user-video.html");
}

}  // namespace
}  // namespace VL3D
