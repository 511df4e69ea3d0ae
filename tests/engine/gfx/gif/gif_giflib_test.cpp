// Our decoder against giflib's on random pictures: giflib decodes the
// indexes (and de-interlaces them); a plain compositor over its output, with
// no disposal, must give our frames exactly.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/gfx/gif_decoder.h"
#include "tests/engine/gfx/gif/gif_builder.h"

using gif_test::GifBuilder;
using gif_test::GifImage;

namespace {

// Read cursor over a borrowed byte vector: giflib's input callback advances `at`, and `bytes` must
// outlive the GifFileType opened over it.
struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

int ReadMemory(GifFileType* file, GifByteType* out, int length) {
  auto* memory = static_cast<Memory*>(file->UserData);
  // Copies at most `length` bytes and fewer near the end, so `at` never passes the end. For
  // example, with 6 bytes left and a request for 16, it copies 6 and returns 6, and giflib sees a
  // short read.
  const size_t n = std::min<size_t>(length, memory->bytes->size() - memory->at);
  std::memcpy(out, memory->bytes->data() + memory->at, n);
  memory->at += n;
  return static_cast<int>(n);
}

// The frames giflib's indexes make when every image is painted over the last.
std::vector<std::vector<uint32_t>> GiflibFrames(const std::vector<uint8_t>& file) {
  Memory memory{&file};
  int error = 0;
  // `memory` is a local that giflib reaches through UserData, so all reading (DGifSlurp) and the
  // close must happen before this function returns.
  GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
  EXPECT_NE(gif, nullptr);
  if (!gif) return {};
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << gif->Error;
  std::vector<std::vector<uint32_t>> frames;
  // One canvas persists across images and is copied into each frame, so every frame still holds
  // all earlier images' pixels. Pixels no image covers stay 0.
  std::vector<uint32_t> canvas(size_t(gif->SWidth) * gif->SHeight, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // A local colour map takes precedence over the global one. If neither exists, every pixel of
    // the image is skipped below.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    // Start from no transparent index so that an image without a control block makes no index
    // transparent.
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        // Transparent, unmapped or out-of-range indexes leave the canvas pixel as earlier images
        // left it.
        if (index == control.TransparentColor || !map || index >= map->ColorCount) continue;
        const GifColorType c = map->Colors[index];
        // The builder keeps each image inside the screen, so no bounds check is made. Colour
        // (0x12, 0x34, 0x56) becomes the opaque ARGB value 0xFF123456.
        canvas[size_t(d.Top + y) * gif->SWidth + d.Left + x] =
            0xFF000000u | c.Red << 16 | c.Green << 8 | c.Blue;
      }
    }
    frames.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return frames;
}

std::vector<uint32_t> RandomTable(std::mt19937& random) {
  // Tables hold 2 to 256 entries, because random() % 255 is 0..254, and they hold 24-bit colours
  // with no alpha.
  std::vector<uint32_t> table(2 + random() % 255);
  for (uint32_t& colour : table) colour = random() & 0xFFFFFF;
  return table;
}

TEST(GifAgainstGiflib, RandomPicturesDecodeToTheSameFrames) {
  // A fixed seed makes every run build the same 150 pictures, and SCOPED_TRACE names the picture
  // that fails.
  std::mt19937 random(1234);
  for (int picture = 0; picture < 150; ++picture) {
    SCOPED_TRACE(picture);
    const auto width = static_cast<uint16_t>(1 + random() % 80);
    const auto height = static_cast<uint16_t>(1 + random() % 80);
    const std::vector<uint32_t> global = RandomTable(random);
    GifBuilder builder(width, height);
    builder.GlobalTable(global, static_cast<uint8_t>(random() % 256));
    const int images = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < images; ++i) {
      GifImage image;
      // Left is in 0..width-1 and the image width in 1..width-left, so each image ends at or
      // before the screen edge. For example, with a screen width of 80 and left 70, the image is
      // 1..10 wide.
      image.left = static_cast<uint16_t>(random() % width);
      image.top = static_cast<uint16_t>(random() % height);
      image.width = static_cast<uint16_t>(1 + random() % (width - image.left));
      image.height = static_cast<uint16_t>(1 + random() % (height - image.top));
      if (random() % 3 == 0) image.localTable = RandomTable(random);
      // The index range comes from the table the image will actually use.
      const size_t colours = image.localTable.empty() ? global.size() : image.localTable.size();
      // Sometimes few colours (long strings), sometimes all of them.
      const size_t used = random() % 2 ? std::min<size_t>(colours, 3) : colours;
      image.indexes.resize(size_t{image.width} * image.height);
      for (uint8_t& index : image.indexes) index = static_cast<uint8_t>(random() % used);
      image.interlaced = random() % 2 == 0;
      if (random() % 2) {
        image.hasControl = true;
        // Disposal 1 is GIF's "do not dispose", the only mode under which giflib's plain
        // compositor matches a correct decoder.
        image.disposal = 1;
        image.transparent = random() % 2 == 0;
        // The transparent index is drawn from the used range so that it actually occurs in the
        // pixels. `transparent` decides whether it takes effect.
        image.transparentIndex = static_cast<uint8_t>(random() % used);
        image.delay = static_cast<uint16_t>(random() % 50);
      }
      builder.Image(image);
    }
    const std::vector<uint8_t> file = builder.Build();
    std::vector<VL3D::GifFrame> frames;
    // ASSERT inside the loop ends the whole test at the first picture that fails.
    ASSERT_EQ(VL3D::DecodeGif(file.data(), file.size(), frames), S_OK);
    const auto expected = GiflibFrames(file);
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i].pixels, expected[i]) << "frame " << i;
  }
}

}  // namespace
