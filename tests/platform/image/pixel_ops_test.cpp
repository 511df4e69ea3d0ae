// Pixel tables for the image jobs' geometry and effects, on pictures small
// enough to work out by hand.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/image/jpeg_writer.h"
#include "platform/image/pixel_effects.h"
#include "platform/image/pixel_geometry.h"
#include "tests/platform/image/image_files.h"

namespace {

using namespace platform::image;

// A picture from rows of pixels given top to bottom.
PixelImage Picture(int32_t width, std::vector<uint32_t> pixels) {
  // Height is the pixel count divided by the width, so six pixels at width 3 make a 3 x 2 picture;
  // the given pixels then replace whatever MakePixelImage filled in.
  PixelImage image = MakePixelImage(width, static_cast<int32_t>(pixels.size()) / width);
  image.pixels = std::move(pixels);
  return image;
}

// Opaque colours written 0xAARRGGBB, short enough that each test picture reads as a grid of
// letters.
constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000;

TEST(PixelGeometryTest, CropScaleAndTurnTables) {
  const PixelImage image = Picture(3, {R, G, B,  //
                                       K, W, R});
  // The arguments read as x, y, width, height: columns 1 and 2 of both rows give G B over W R.
  EXPECT_EQ(Crop(image, 1, 0, 2, 2).pixels, (std::vector<uint32_t>{G, B, W, R}));
  EXPECT_EQ(Crop(image, 2, 1, 5, 5).pixels, (std::vector<uint32_t>{R})) << "clipped to the picture";
  // A rectangle from -1,-1 of side 2 keeps only the corner pixel R, so the part outside the
  // picture is cut off rather than the crop being moved inward.
  EXPECT_EQ(Crop(image, -1, -1, 2, 2).pixels, (std::vector<uint32_t>{R}));
  // x equal to the width overlaps nothing, so the result is empty rather than an error.
  EXPECT_TRUE(Crop(image, 3, 0, 1, 1).Empty());
  EXPECT_TRUE(Crop(image, 0, 0, 1, 0).Empty()) << "zero height";
  EXPECT_TRUE(Crop(image, 0, 0, -2, 1).Empty());

  // The 3 x 2 picture turns into 2 x 3, and its new top row is the old left column read upward: K
  // then R.
  EXPECT_EQ(Rotate(image, 1).pixels, (std::vector<uint32_t>{K, R, W, G, R, B}))
      << "right: a quarter clockwise";
  EXPECT_EQ(Rotate(image, 1).width, 2);
  // A half turn is the pixel order reversed.
  EXPECT_EQ(Rotate(image, 2).pixels, (std::vector<uint32_t>{R, W, K, B, G, R}));
  EXPECT_EQ(Rotate(image, 3).pixels, (std::vector<uint32_t>{B, R, G, W, R, K})) << "left";
  // A count of 7 is not taken modulo 4, which would give a left turn; the table expects the pixels
  // unchanged.
  EXPECT_EQ(Rotate(image, 7).pixels, image.pixels);

  // Each side is doubled by nearest pixel, so (5,3) reads source (2,1), which is R, and (3,2)
  // reads (1,1), which is W.
  const PixelImage doubled = Resize(image, 6, 4);
  EXPECT_EQ(doubled.At(0, 0), R);
  EXPECT_EQ(doubled.At(5, 3), R);
  EXPECT_EQ(doubled.At(3, 2), W);
  EXPECT_EQ(Resize(Picture(2, {R, B, B, B}), 1, 1).pixels, (std::vector<uint32_t>{B})) << "nearest pixel";
  // Two black and two white channels average 127.5, which comes out as 0x80.
  EXPECT_EQ(Resample(Picture(2, {K, W, W, K}), 1, 1).pixels, (std::vector<uint32_t>{0xFF808080}))
      << "averaged";
  // Two pixels stretched to four keep their ends, and the second pixel blends a quarter of the
  // way: 255 / 4 = 63.75, which comes out as 0x40.
  const PixelImage smooth = Resample(Picture(2, {K, W}), 4, 1);
  EXPECT_EQ(smooth.At(0, 0), K);
  EXPECT_EQ(smooth.At(1, 0), 0xFF404040u);
  EXPECT_EQ(smooth.At(3, 0), W);
  // A zero side, a side above kMaxPixelSide, or a square whose pixel count passes the cap all give
  // an empty picture.
  EXPECT_TRUE(Resize(image, 0, 5).Empty());
  EXPECT_TRUE(Resample(image, kMaxPixelSide + 1, 5).Empty());
  EXPECT_TRUE(Resize(image, kMaxPixelSide, kMaxPixelSide).Empty()) << "above the pixel cap";
}

TEST(PixelEffectsTest, EffectTables) {
  struct Case {
    const char* name;
    void (*apply)(PixelImage&);
    std::vector<uint32_t> in, out;
  };
  // 0x64 in every channel.
  const uint32_t grey = 0xFF646464;  // 100
  // Worked numbers: brightness gives 0x0A+20=0x1E and 0x80+20=0x94, and 0xF0+20 clamps at 0xFF;
  // darkness clamps 0x0A-20 at 0. Solarize turns only channels at 0x80 or above, so 0x80 becomes
  // 0x7F and 0xFF becomes 0. Grey maps red to 0x4C and green to 0x96. The old photo shifts 0x4C by
  // 6, -8 and -25 to 52 44 33. A soft edge spreads a quarter (0x40, 0xBF). Sharpening pushes 100
  // and 128 apart by 28 each. Pixelizing two pixels averages 127.5 to 0x80.
  const Case cases[] = {
      {"brightness",
       [](PixelImage& i) { Brightness(i, 20, 20, 20); },
       {0xFF0A80F0, 0x80FFFFFF},
       {0xFF1E94FF, 0x80FFFFFF}},
      {"darkness", [](PixelImage& i) { Brightness(i, -20, -20, -20); }, {0xFF0A80F0, K}, {0xFF006CDC, K}},
      {"solarize", [](PixelImage& i) { Solarize(i, true, true, true); }, {0xFF7F80FF, K}, {0xFF7F7F00, K}},
      {"gray", [](PixelImage& i) { Saturation(i, -100); }, {R, G}, {0xFF4C4C4C, 0xFF969696}},
      {"oldphoto",
       [](PixelImage& i) { Saturation(i, -100), Brightness(i, 6, -8, -25); },
       {R, W},
       {0xFF524433, 0xFFFFF7E6}},
      {"soften flat", [](PixelImage& i) { Soften(i); }, {grey, grey}, {grey, grey}},
      {"soften edge", [](PixelImage& i) { Soften(i); }, {K, W}, {0xFF404040, 0xFFBFBFBF}},
      {"sharpen edge", [](PixelImage& i) { Sharpen(i); }, {grey, 0xFF808080}, {0xFF484848, 0xFF9C9C9C}},
      {"pixelized", [](PixelImage& i) { Pixelize(i, 4, 4); }, {K, W}, {0xFF808080, 0xFF808080}},
      {"contour flat", [](PixelImage& i) { TraceContour(i); }, {grey, grey}, {W, W}},
      {"contour edge", [](PixelImage& i) { TraceContour(i); }, {K, W}, {0xFF000000, 0xFF000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case is one row, so the width is the pixel count and the height is 1.
    PixelImage image = Picture(static_cast<int32_t>(c.in.size()), c.in);
    c.apply(image);
    EXPECT_EQ(image.pixels, c.out);
  }
}

TEST(PixelEffectsTest, PixelizeAveragesBlocksAndChaosStaysNearby) {
  // A 6 x 4 picture in 4 x 4 blocks is one full block plus a 2-column block at the right.
  PixelImage image = MakePixelImage(6, 4, K);
  for (int32_t y = 0; y < 4; ++y) image.At(0, y) = W;  // a white first column
  Pixelize(image, 4, 4);
  // Four white pixels out of sixteen give 255 / 4, which is about 0x40.
  EXPECT_EQ(image.At(3, 3), 0xFF404040u) << "a quarter of the first block was white";
  EXPECT_EQ(image.At(5, 0), K) << "the short last block has its own average";

  // A ramp: each pixel's blue is its column, its green its row.
  PixelImage ramp = MakePixelImage(40, 10);
  for (int32_t y = 0; y < 10; ++y) {
    // Blue holds the column (0 to 39) and green the row, so any output pixel shows where it was
    // taken from.
    for (int32_t x = 0; x < 40; ++x) ramp.At(x, y) = Rgb(0, y, x);
  }
  PixelImage once = ramp;
  Chaos(once, 3);
  PixelImage twice = ramp;
  Chaos(twice, 3);
  // Two separate runs on equal copies must match, so Chaos draws on nothing that changes between
  // calls.
  EXPECT_EQ(once.pixels, twice.pixels) << "the same picture always comes out the same";
  int moved = 0;
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      const uint32_t p = once.At(x, y);
      // Each pixel's blue and green must name a source within 3 columns and 3 rows of where it
      // landed.
      EXPECT_LE(std::abs(static_cast<int>(Blue(p)) - x), 3);
      EXPECT_LE(std::abs(static_cast<int>(Green(p)) - y), 3);
      moved += p != ramp.At(x, y);
    }
  }
  // Over half of the 400 pixels must differ from the ramp, so a Chaos that moves nothing fails.
  EXPECT_GT(moved, 200);
}

TEST(PixelImageTest, ReadsGeneratedPngAndRefusesOthers) {
  // The second pixel is half transparent, and it must come back with alpha 0x80 and the same
  // colour bytes.
  const auto png = test_images::EncodePng(2, 1, {0xFFFF0000, 0x80000080}, PNG_FORMAT_RGBA);
  PixelImage image;
  ASSERT_EQ(ReadPixelImage(png.data(), png.size(), image), S_OK);
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFFFF0000, 0x80000080}));
  const std::string junk = "not a picture";
  // Bytes that are no picture give kInvalidData and leave the output picture empty.
  EXPECT_EQ(ReadPixelImage(junk.data(), junk.size(), image), kInvalidData);
  EXPECT_TRUE(image.Empty());
}

TEST(JpegWriterTest, WritesNewFilesOnly) {
  const std::string path = (std::filesystem::temp_directory_path() / "orv-jpeg-writer-test.jpg").string();
  // A file left behind by an earlier run would trip the check that existing files are refused.
  std::filesystem::remove(path);
  const PixelImage image = MakePixelImage(16, 8, R);
  ASSERT_EQ(WriteJpegFile(image, path, 90), S_OK);
  // The second write to the same path fails with E_FAIL, and the first file stays.
  EXPECT_EQ(WriteJpegFile(image, path, 90), E_FAIL) << "an existing file is not replaced";
  // The suffix keeps this failure from coming from an existing file: only the empty picture can
  // cause E_INVALIDARG.
  EXPECT_EQ(WriteJpegFile(PixelImage{}, path + "x", 90), E_INVALIDARG);
  const auto bytes = [&] {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // 64 KiB is read at most, then the buffer is cut to the bytes actually read.
    std::vector<unsigned char> out(1 << 16);
    out.resize(std::fread(out.data(), 1, out.size(), f));
    std::fclose(f);
    return out;
  }();
  PixelImage back;
  ASSERT_EQ(ReadPixelImage(bytes.data(), bytes.size(), back), S_OK);
  EXPECT_EQ(back.width, 16);
  EXPECT_EQ(back.height, 8);
  // JPEG is lossy, so the red is checked against bounds rather than for an exact value.
  EXPECT_GT(Red(back.At(4, 4)), 240u);
  EXPECT_LT(Green(back.At(4, 4)), 16u);
  std::filesystem::remove(path);
}

}  // namespace
