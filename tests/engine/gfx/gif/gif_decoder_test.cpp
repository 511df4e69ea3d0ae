// The GIF decoder against files of our own builder: tables, interlacing,
// disposal and transparency, images off the screen, broken and hostile data,
// and the frame shown at a time.
#include "engine/gfx/gif_decoder.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/gfx/gif_frame_timing.h"
#include "tests/engine/gfx/gif/gif_builder.h"

using gif_test::GifBuilder;
using gif_test::GifImage;
using VL3D::DecodeGif;
using VL3D::GifFrame;

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;
// Decoded pixels are 0xAARRGGBB. Opaque adds a full alpha byte, and a plain 0 is a fully
// transparent pixel.
constexpr uint32_t Opaque(uint32_t rgb) {
  return 0xFF000000u | rgb;
}

// Every pixel of the rectangle gets the same index; tests overwrite indexes to make patterns.
GifImage Filled(uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t index) {
  GifImage image;
  image.left = left;
  image.top = top;
  image.width = width;
  image.height = height;
  image.indexes.assign(size_t{width} * height, index);
  return image;
}

// Sets the graphic control fields, which the builder writes just before the image.
GifImage WithControl(GifImage image, uint32_t disposal, bool transparent, uint8_t transparentIndex,
                     uint16_t delay = 0) {
  image.hasControl = true;
  image.disposal = disposal;
  image.transparent = transparent;
  image.transparentIndex = transparentIndex;
  image.delay = delay;
  return image;
}

// Uses EXPECT rather than ASSERT, so a wrong result is reported and the frames are still returned
// for the later checks.
std::vector<GifFrame> Decode(const std::vector<uint8_t>& file, HRESULT expected = S_OK) {
  std::vector<GifFrame> frames;
  EXPECT_EQ(DecodeGif(file.data(), file.size(), frames), expected);
  return frames;
}

std::vector<uint8_t> RandomIndexes(std::mt19937& random, size_t count, uint32_t colours) {
  std::vector<uint8_t> indexes(count);
  for (uint8_t& index : indexes) index = static_cast<uint8_t>(random() % colours);
  return indexes;
}

TEST(GifDecoder, LocalTablesReplaceTheGlobalOneForTheirImage) {
  GifImage local = WithControl(Filled(0, 0, 2, 1, 1), 1, false, 0, 25);
  local.localTable = {kGrey, kBlue};
  const auto file = GifBuilder(3, 1)
                        .GlobalTable({kRed, kGreen}, 0)
                        .Image(Filled(0, 0, 3, 1, 1))
                        .Comment({'h', 'i'})
                        .Image(local)
                        .Image(Filled(2, 0, 1, 1, 0))
                        .Build();
  // Frame 1 paints all three pixels with global index 1, green. Frame 2's local table makes index
  // 1 blue on two pixels, and the third stays green. Frame 3 paints pixel 2 with global index 0,
  // red.
  const auto frames = Decode(file);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].width, 3u);
  EXPECT_EQ(frames[0].height, 1u);
  EXPECT_EQ(frames[0].pixels, (std::vector<uint32_t>{Opaque(kGreen), Opaque(kGreen), Opaque(kGreen)}));
  EXPECT_EQ(frames[1].pixels, (std::vector<uint32_t>{Opaque(kBlue), Opaque(kBlue), Opaque(kGreen)}));
  EXPECT_EQ(frames[2].pixels, (std::vector<uint32_t>{Opaque(kBlue), Opaque(kBlue), Opaque(kRed)}));
  EXPECT_EQ(frames[0].delay, 10u);  // no graphic control
  EXPECT_EQ(frames[1].delay, 25u);
  EXPECT_EQ(frames[2].delay, 10u);  // the control applied to one image only
}

TEST(GifDecoder, InterlacedImagesEqualPlainOnes) {
  std::mt19937 random(7);
  // The heights cross the 8, 4 and 2 row steps of the interlace passes, so some passes are empty
  // and others partial.
  for (uint16_t height : {1, 2, 3, 4, 5, 7, 8, 9, 12, 17, 33}) {
    SCOPED_TRACE(height);
    GifImage plain = Filled(1, 0, 5, height, 0);
    plain.indexes = RandomIndexes(random, plain.indexes.size(), 4);
    GifImage interlaced = plain;
    interlaced.interlaced = true;
    const std::vector<uint32_t> table = {kRed, kGreen, kBlue, kGrey};
    const auto a = Decode(GifBuilder(7, height).GlobalTable(table).Image(plain).Build());
    const auto b = Decode(GifBuilder(7, height).GlobalTable(table).Image(interlaced).Build());
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].pixels, b[0].pixels);
    // The image starts at x 1 on a 7-wide screen, so pixel 1 holds the image's first index.
    EXPECT_EQ(a[0].pixels[1], Opaque(table[plain.indexes[0]]));
  }
}

// Frame 1 fills a 4 x 2 screen red; frame 2 paints a green 2 x 1 at (1, 0)
// whose left pixel is transparent, with the disposal under test; frame 3 is
// one blue pixel at (3, 1). The background is index 0 (grey).
TEST(GifDecoder, DisposalModesAndTransparency) {
  const uint32_t R = Opaque(kRed), G = Opaque(kGreen), B = Opaque(kBlue), K = Opaque(kGrey);
  struct Case {
    uint32_t disposal;
    uint8_t transparentIndex;
    std::vector<uint32_t> third;
  };
  // Frame 2's first pixel is transparent, so red shows through it. Disposal 2 paints the rectangle
  // (pixels 1 and 2) with background grey, or clears it to 0 when the transparent index is the
  // background index 0. Disposal 3 brings back frame 1's all-red screen.
  const Case cases[] = {
      {0, 3, {R, R, G, R, R, R, R, B}},  // unspecified: kept
      {1, 3, {R, R, G, R, R, R, R, B}},  // do not dispose
      {2, 3, {R, K, K, R, R, R, R, B}},  // background: only the rectangle
      {2, 0, {R, 0, 0, R, R, R, R, B}},  // background is the transparent index: cleared
      {3, 3, {R, R, R, R, R, R, R, B}},  // previous: frame 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposal " << c.disposal << " transparent "
                                    << int(c.transparentIndex));
    GifImage second = WithControl(Filled(1, 0, 2, 1, 2), c.disposal, true, c.transparentIndex);
    second.indexes[0] = c.transparentIndex;
    const auto frames = Decode(GifBuilder(4, 2)
                                   .GlobalTable({kGrey, kRed, kGreen, kBlue}, 0)
                                   .Image(Filled(0, 0, 4, 2, 1))
                                   .Image(second)
                                   .Image(Filled(3, 1, 1, 1, 3))
                                   .Build());
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].pixels, (std::vector<uint32_t>{R, R, G, R, R, R, R, R}));
    EXPECT_EQ(frames[2].pixels, c.third);
  }
}

TEST(GifDecoder, FirstFramesStartTransparentAndRestoreToPreviousCopiesTheFirst) {
  GifImage first = WithControl(Filled(0, 0, 3, 1, 1), 3, true, 0);
  first.indexes[1] = 0;  // transparent over the empty canvas
  const auto frames =
      Decode(GifBuilder(3, 2).GlobalTable({kRed, kGreen}).Image(first).Image(Filled(2, 1, 1, 1, 0)).Build());
  ASSERT_EQ(frames.size(), 2u);
  const uint32_t G = Opaque(kGreen);
  // The transparent pixel stays 0 over the empty canvas. Restoring to previous after frame 1 keeps
  // frame 1 rather than going back to the empty canvas.
  EXPECT_EQ(frames[0].pixels, (std::vector<uint32_t>{G, 0, G, 0, 0, 0}));
  EXPECT_EQ(frames[1].pixels, (std::vector<uint32_t>{G, 0, G, 0, 0, Opaque(kRed)}));
}

TEST(GifDecoder, ImagesOffTheScreenAreLeftOut) {
  // The middle image overhangs the right edge: dropped, and the disposal it
  // carries does not apply; the last image builds on the first.
  const auto frames = Decode(GifBuilder(4, 4)
                                 .GlobalTable({kRed, kGreen, kBlue})
                                 .Image(Filled(0, 0, 4, 4, 0))
                                 .Image(WithControl(Filled(3, 0, 2, 2, 1), 2, false, 0))
                                 .Image(Filled(0, 3, 1, 1, 2))
                                 .Build());
  // x 3 plus width 2 passes the 4-wide edge. Pixel 3 shows the screen kept red, and pixel 12 is
  // row 3, column 0, painted blue.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].pixels[0], Opaque(kRed));
  EXPECT_EQ(frames[1].pixels[3], Opaque(kRed));
  EXPECT_EQ(frames[1].pixels[12], Opaque(kBlue));
}

TEST(GifDecoder, IndexesBeyondTheTableKeepTheCanvas) {
  // A two-entry table, indexes up to 3, and a background index of 9.
  GifImage second = WithControl(Filled(0, 0, 4, 1, 1), 2, false, 0);
  GifImage first = WithControl(Filled(0, 0, 4, 1, 0), 1, false, 0);
  first.indexes = {0, 1, 2, 3};
  second.indexes = {3, 3, 1, 2};
  const auto frames = Decode(GifBuilder(4, 1)
                                 .GlobalTable({kRed, kGreen}, 9)
                                 .Image(first)
                                 .Image(second)
                                 .Image(Filled(0, 0, 1, 1, 2))
                                 .Build());
  ASSERT_EQ(frames.size(), 3u);
  const uint32_t R = Opaque(kRed), G = Opaque(kGreen);
  // Indexes 2 and 3 have no colour in the two-entry table. So frame 1 leaves those pixels at 0,
  // and frame 2 keeps red and green under its index-3 pixels. Frame 2's background disposal, with
  // index 9, clears the row to 0, and frame 3's index 2 then paints nothing.
  EXPECT_EQ(frames[0].pixels, (std::vector<uint32_t>{R, G, 0, 0}));
  EXPECT_EQ(frames[1].pixels, (std::vector<uint32_t>{R, G, G, 0}));
  EXPECT_EQ(frames[2].pixels, (std::vector<uint32_t>{0, 0, 0, 0}));  // no such background colour
  // Without any table nothing is painted.
  const auto bare = Decode(GifBuilder(2, 1).Image(Filled(0, 0, 2, 1, 1)).Build());
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].pixels, (std::vector<uint32_t>{0, 0}));
}

TEST(GifDecoder, BadCodeSizesAndBrokenChainsEndThePictureWithTheFramesMade) {
  for (uint32_t codeSize : {9u, 12u, 255u}) {
    SCOPED_TRACE(codeSize);
    GifImage bad = Filled(0, 0, 2, 2, 1);
    bad.minCodeSize = codeSize;
    const auto frames = Decode(GifBuilder(2, 2)
                                   .GlobalTable({kRed, kGreen})
                                   .Image(Filled(0, 0, 2, 2, 0))
                                   .Image(bad)
                                   .Image(Filled(0, 0, 2, 2, 1))
                                   .Build());
    // Decoding stops at the bad image, so the valid third image is not returned either.
    EXPECT_EQ(frames.size(), 1u);
  }
  // A first code that names no string (clear + 2 right after the clear).
  const std::vector<uint8_t> broken = {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 1, 0x34, 0};
  const auto frames =
      Decode(GifBuilder(2, 1).GlobalTable({kRed, kGreen}).Image(Filled(0, 0, 2, 1, 1)).Raw(broken).Build());
  EXPECT_EQ(frames.size(), 1u);
}

TEST(GifDecoder, RefusesWhatIsNotAPictureOrTooLarge) {
  const auto good = GifBuilder(8, 8).GlobalTable({kRed, kGreen}).Image(Filled(0, 0, 8, 8, 1)).Build();
  std::vector<uint8_t> wrongSignature = good;
  wrongSignature[4] = '8';  // "GIF88a"
  // The screen descriptor ends at byte 13 and the two-colour table takes 6 more. tableCut stops
  // one byte short, and headerOnly has the whole table but nothing after it.
  const std::vector<uint8_t> tableCut(good.begin(), good.begin() + 13 + 5);
  const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 13 + 6);
  const auto tooWide = GifBuilder(4097, 1).GlobalTable({kRed, kGreen}).Image(Filled(0, 0, 1, 1, 1)).Build();
  const std::vector<std::vector<uint8_t>> refused = {
      {}, {'G', 'I', 'F', '8', '9', 'a'}, wrongSignature, tableCut, headerOnly, tooWide};
  for (const auto& file : refused) {
    // frames starts non-empty and bound starts at kFrames, so the test sees both overwritten.
    // frames is cleared, and bound is set to kEdge only for the 4097-wide screen and kNone for the
    // rest.
    std::vector<GifFrame> frames(1);
    VL3D::GifBound bound = VL3D::GifBound::kFrames;
    EXPECT_EQ(DecodeGif(file.data(), file.size(), frames, {}, &bound), E_FAIL);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(bound, &file == &refused.back() ? VL3D::GifBound::kEdge : VL3D::GifBound::kNone);
  }
  // A picture whose stream holds no image loads with no frames.
  EXPECT_TRUE(Decode(GifBuilder(8, 8).GlobalTable({kRed, kGreen}).Build()).empty());
}

TEST(GifDecoder, FramesPastTheFrameOrByteLimitAreLeftOut) {
  // Three 8 x 8 frames, 256 bytes each, then one outside the screen (not
  // counted) and a fourth.
  GifBuilder builder(8, 8);
  builder.GlobalTable({kRed, kGreen});
  for (int i = 0; i < 3; ++i) builder.Image(Filled(0, 0, 8, 8, uint8_t(i % 2)));
  builder.Image(Filled(4, 4, 8, 8, 1)).Image(Filled(0, 0, 8, 8, 1));
  const auto file = builder.Build();
  const auto all = Decode(file);
  ASSERT_EQ(all.size(), 4u);
  using VL3D::GifBound;
  // Each 8 x 8 frame is 64 pixels of 4 bytes, 256 bytes in all. So 1024 bytes hold four frames,
  // 1023 and 768 hold three, 767 holds two, and 255 holds none. Frame limits of 2 and 0 keep that
  // many, and the decode still succeeds.
  const struct {
    uint64_t bytes;
    uint32_t frames;
    size_t kept;
    GifBound bound;
  } cases[] = {
      {1024, 4, 4, GifBound::kNone},   {1023, 4, 3, GifBound::kBytes},  {768, 100, 3, GifBound::kBytes},
      {767, 100, 2, GifBound::kBytes}, {255, 100, 0, GifBound::kBytes}, {1024, 2, 2, GifBound::kFrames},
      {1024, 0, 0, GifBound::kFrames},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.frames) + " frames");
    std::vector<GifFrame> frames;
    GifBound bound = GifBound::kEdge;
    EXPECT_EQ(DecodeGif(file.data(), file.size(), frames, VL3D::GifLimits{4096, c.bytes, c.frames}, &bound),
              S_OK);
    EXPECT_EQ(bound, c.bound);
    ASSERT_EQ(frames.size(), c.kept);
    // Bounded decodes return the same leading frames as the unlimited one.
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].pixels, all[i].pixels);
  }
}

TEST(GifDecoder, EveryTruncationGivesAPrefixOfTheFrames) {
  std::mt19937 random(11);
  // The file mixes an interlaced image with transparency, a 300-byte comment split over two
  // sub-blocks, a 200-entry local table padded to 256, and a plain image. Cuts therefore fall
  // inside every kind of block.
  GifImage interlaced = WithControl(Filled(1, 2, 13, 9, 0), 2, true, 3, 7);
  interlaced.indexes = RandomIndexes(random, interlaced.indexes.size(), 8);
  interlaced.interlaced = true;
  GifImage local = WithControl(Filled(0, 0, 16, 16, 0), 3, false, 0, 0);
  local.indexes = RandomIndexes(random, local.indexes.size(), 200);
  local.localTable.resize(200);
  // The colours i * 0x010203 are distinct for every i below 200, so a wrong table entry changes
  // the pixel.
  for (uint32_t i = 0; i < 200; ++i) local.localTable[i] = i * 0x010203u;
  GifImage plain = Filled(4, 4, 8, 8, 0);
  plain.indexes = RandomIndexes(random, plain.indexes.size(), 8);
  const auto file = GifBuilder(16, 16)
                        .GlobalTable({kRed, kGreen, kBlue, kGrey, 1, 2, 3, 4}, 1)
                        .Image(interlaced)
                        .Comment(std::vector<uint8_t>(300, 'c'))
                        .Image(local)
                        .Image(plain)
                        .Build();
  const auto full = Decode(file);
  ASSERT_EQ(full.size(), 3u);
  // Every prefix, from no bytes up to all but the trailer, must give S_OK or E_FAIL, and only
  // frames equal to the leading full ones.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    std::vector<GifFrame> frames;
    const HRESULT hr = DecodeGif(file.data(), cut, frames);
    ASSERT_TRUE(hr == S_OK || hr == E_FAIL) << cut;
    ASSERT_LE(frames.size(), full.size()) << cut;
    for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i].pixels, full[i].pixels) << cut;
  }
}

TEST(GifDecoder, LongRunsAndFullCodeTablesRoundTrip) {
  std::mt19937 random(3);
  struct Case {
    uint16_t width, height;
    uint32_t colours;
    bool runs;
  };
  // Runs make long strings; noise over 256 colours fills the table and clears it.
  for (const Case& c : {Case{300, 200, 2, true}, Case{200, 150, 256, false}, Case{64, 64, 3, false}}) {
    GifImage image = Filled(0, 0, c.width, c.height, 0);
    if (!c.runs) image.indexes = RandomIndexes(random, image.indexes.size(), c.colours);
    for (size_t i = 0; c.runs && i < image.indexes.size(); ++i) image.indexes[i] = (i / 5000) % 2;
    std::vector<uint32_t> table(c.colours);
    for (uint32_t i = 0; i < c.colours; ++i) table[i] = i * 0x010101u;
    const auto frames = Decode(GifBuilder(c.width, c.height).GlobalTable(table).Image(image).Build());
    ASSERT_EQ(frames.size(), 1u);
    for (size_t i = 0; i < image.indexes.size(); ++i) {
      ASSERT_EQ(frames[0].pixels[i], Opaque(table[image.indexes[i]])) << i;
    }
  }
}

TEST(GifFrameTiming, PicksTheFrameByTheRunningSumOfDelays) {
  // Delays 10, 0 (read as 10) and 20: a cycle of 40 hundredths.
  const GifImage frame = Filled(0, 0, 1, 1, 0);
  const auto frames = Decode(GifBuilder(1, 1)
                                 .GlobalTable({kRed, kGreen})
                                 .Image(WithControl(frame, 1, false, 0, 10))
                                 .Image(WithControl(frame, 1, false, 0, 0))
                                 .Image(WithControl(frame, 1, false, 0, 20))
                                 .Build());
  ASSERT_EQ(frames.size(), 3u);
  std::vector<uint32_t> delays;
  for (const GifFrame& f : frames) delays.push_back(f.delay);
  EXPECT_EQ(delays, (std::vector<uint32_t>{10, 10, 20}));
  struct Case {
    double seconds;
    int32_t index;
  };
  // The delays give frame 0 for hundredths [0, 10), frame 1 for [10, 20) and frame 2 for [20, 40).
  // So 0.25 s is 25, frame 2; 0.45 s wraps to 5, frame 0; and 40.15 s wraps to 15, frame 1.
  // Negative and infinite times give frame 0.
  for (const Case& c : {Case{0.0, 0}, Case{0.25, 2}, Case{0.45, 0}, Case{0.15, 1}, Case{0.39, 2},
                        Case{40.15, 1}, Case{-3.0, 0}, Case{std::numeric_limits<double>::infinity(), 0}}) {
    EXPECT_EQ(VL3D::GifFrameIndexAt(delays, c.seconds), c.index) << c.seconds;
  }
  // No frames give -1, and delays that are all zero still give frame 0.
  EXPECT_EQ(VL3D::GifFrameIndexAt({}, 1.0), -1);
  const std::vector<uint32_t> zeros = {0, 0};
  EXPECT_EQ(VL3D::GifFrameIndexAt(zeros, 1.0), 0);
}

}  // namespace
