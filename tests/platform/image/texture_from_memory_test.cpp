// Image files into textures on the recording device: every PNG layout, JPEG,
// DDS (compressed with its levels, and masked uncompressed pixels), the mip
// chain, the colour key, and the refusals of broken or unreadable files.
#include "platform/image/texture_from_memory.h"

#include <gtest/gtest.h>

#include "platform/gfx/dxt_decode.h"
#include "platform/gfx/recording_device.h"
#include "platform/image/dds_reader.h"
#include "tests/platform/image/image_files.h"

namespace gfx = platform::gfx;
namespace image = platform::image;
using namespace test_images;

namespace {

// Each test loads into a recording device whose log_ keeps the calls made on it, so both the
// texture and the device calls can be checked.
class TextureFromMemoryTest : public testing::Test {
 protected:
  // Members are built in declaration order, so log_ exists before device_ is handed to it.
  TextureFromMemoryTest() : device_(log_, Parameters()) {}

  static gfx::PresentParameters Parameters() {
    gfx::PresentParameters p;
    p.backBufferWidth = 8;
    p.backBufferHeight = 8;
    return p;
  }

  // The width, height, filter and mip filter are passed as kDefault so the file's own size is
  // used; only the mip count, format, colour key and info vary.
  HRESULT Load(const std::vector<unsigned char>& file, uint32_t mipLevels = image::kDefault,
               uint32_t format = gfx::kFormatUnknown, gfx::Color key = 0, image::ImageInfo* info = nullptr) {
    // Dropping the previous texture first means a refused load leaves texture_ null, which the
    // refusal test checks.
    texture_.reset();
    return image::CreateTextureFromFileInMemoryEx(device_, file.data(), file.size(), image::kDefault,
                                                  image::kDefault, mipLevels, 0, format, gfx::kPoolManaged,
                                                  image::kDefault, image::kDefault, key, info, texture_);
  }

  // The cast holds only because every texture here comes from the RecordingDevice.
  gfx::RecordingTexture& Texture() { return *static_cast<gfx::RecordingTexture*>(texture_.get()); }

  gfx::RecordingLog log_;
  gfx::RecordingDevice device_;
  std::unique_ptr<gfx::ITexture> texture_;
};

// Pixels where (x*37+y)%3 is 0 are half transparent; the others are opaque, with green falling by
// x and blue by y. For example (0,0) gives 0x80FF2010, and (1,0) gives 37%3=1, so 0xFF10E0C0-0x100
// = 0xFF10DFC0.
std::vector<uint32_t> Pattern(uint32_t width, uint32_t height) {
  std::vector<uint32_t> pixels(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      pixels[size_t{y} * width + x] = (x * 37 + y) % 3 == 0 ? 0x80FF2010u : 0xFF10E0C0u - (x << 8) - y;
    }
  }
  return pixels;
}

TEST_F(TextureFromMemoryTest, PngLayoutsLoadAtTheirOwnSizeWithTheirAlpha) {
  const std::vector<uint32_t> pixels = Pattern(13, 7);
  struct Case {
    uint32_t pngFormat;
    uint32_t textureFormat;
    uint32_t (*expected)(uint32_t);
  };
  // Layouts with alpha must load as A8R8G8B8 and the others as X8R8G8B8. A grey layout is expected
  // to hold the red byte copied into all three channels.
  const Case cases[] = {
      {PNG_FORMAT_BGRA, gfx::kFormatA8R8G8B8, [](uint32_t p) { return p; }},
      {PNG_FORMAT_RGBA_COLORMAP, gfx::kFormatA8R8G8B8, [](uint32_t p) { return p; }},
      {PNG_FORMAT_RGB, gfx::kFormatX8R8G8B8, [](uint32_t p) { return p | 0xFF000000u; }},
      {PNG_FORMAT_GRAY, gfx::kFormatX8R8G8B8,
       [](uint32_t p) { return 0xFF000000u | (p >> 16 & 0xFF) * 0x010101u; }},
      {PNG_FORMAT_GA, gfx::kFormatA8R8G8B8,
       [](uint32_t p) { return (p & 0xFF000000u) | (p >> 16 & 0xFF) * 0x010101u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pngFormat);
    const std::vector<unsigned char> file = EncodePng(13, 7, pixels, c.pngFormat);
    image::ImageInfo info;
    ASSERT_EQ(Load(file, 1, gfx::kFormatUnknown, 0, &info), S_OK);
    EXPECT_EQ(info.width, 13u);
    EXPECT_EQ(info.height, 7u);
    EXPECT_EQ(info.format, c.textureFormat);
    EXPECT_EQ(info.imageFileFormat, image::kFilePng);
    gfx::SurfaceDesc desc;
    ASSERT_EQ(Texture().GetLevelDesc(0, desc), S_OK);
    EXPECT_EQ(desc.width, 13u);
    EXPECT_EQ(desc.height, 7u);
    EXPECT_EQ(desc.format, c.textureFormat);
    for (uint32_t y = 0; y < 7; ++y) {
      for (uint32_t x = 0; x < 13; ++x) {
        // Only the alpha of a pixel with partial alpha may lose colour precision.
        const uint32_t want = c.expected(pixels[size_t{y} * 13 + x]);
        const uint32_t got = Texture().PixelAt(0, x, y);
        // With grey plus alpha, a pixel that is not fully opaque has only its alpha compared.
        if (c.pngFormat == PNG_FORMAT_GA && (want >> 24) != 0xFF) {
          ASSERT_EQ(got >> 24, want >> 24);
        } else {
          ASSERT_EQ(got, want) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(TextureFromMemoryTest, TheChainAveragesTwoByTwoBlocks) {
  std::vector<uint32_t> pixels = {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u,  // row 0
                                  0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u,  // row 1
                                  0xFFFFFFFFu, 0xFFFFFFFFu, 0x00000000u, 0x00000000u};
  ASSERT_EQ(Load(EncodePng(4, 3, pixels, PNG_FORMAT_BGRA)), S_OK);
  // With the default mip count the chain runs to 1 x 1: 4x3, then 2x1 (3/2 rounds down), then 1x1.
  ASSERT_EQ(texture_->GetLevelCount(), 3u);  // 4x3, 2x1, 1x1
  // Level 1 averages the top two rows only. Black, blue, black, blue gives blue 127.5, so 0x80;
  // green and red give 0x80 each for the second pixel. Row 2 (white and transparent) never reaches
  // the chain. Level 2 then halves those two pixels to 0x40.
  EXPECT_EQ(Texture().PixelAt(1, 0, 0), 0xFF000080u);
  EXPECT_EQ(Texture().PixelAt(1, 1, 0), 0xFF808000u);
  EXPECT_EQ(Texture().PixelAt(2, 0, 0), 0xFF404040u);
  // The device was asked for all three levels in one CreateTexture call.
  EXPECT_EQ(log_.calls.back(), "CreateTexture 4x3 3 00000015 00000000");
  // kFromFile as the mip count keeps only the file's single level.
  ASSERT_EQ(Load(EncodePng(4, 3, pixels, PNG_FORMAT_BGRA), image::kFromFile), S_OK);
  EXPECT_EQ(texture_->GetLevelCount(), 1u);
}

TEST_F(TextureFromMemoryTest, JpegLoadsOpaque) {
  // The top 8 rows are yellow and the bottom 8 blue; the samples sit several rows from the seam so
  // compression blur there cannot reach them.
  std::vector<uint32_t> pixels(24 * 16, 0xFF3080C0u);
  for (uint32_t i = 0; i < 24 * 8; ++i) pixels[i] = 0xFFF0F020u;
  // JPEG is lossy, so each of the four bytes may be off by up to 4.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 4) return false;
    }
    return true;
  };
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive);
    image::ImageInfo info;
    ASSERT_EQ(Load(EncodeJpeg(24, 16, pixels, 100, progressive), 1, gfx::kFormatUnknown, 0, &info), S_OK);
    EXPECT_EQ(info.imageFileFormat, image::kFileJpg);
    EXPECT_EQ(info.format, gfx::kFormatX8R8G8B8);
    EXPECT_PRED2(near, Texture().PixelAt(0, 3, 2), 0xFFF0F020u);
    EXPECT_PRED2(near, Texture().PixelAt(0, 20, 13), 0xFF3080C0u);
    // A JPEG has no alpha, so even the last pixel must come out fully opaque.
    EXPECT_EQ(Texture().PixelAt(0, 23, 15) >> 24, 0xFFu);
  }
}

// A progressive file whose last scan is repeated: a few repeats still
// decode, hundreds are refused before they cost a pass each.
TEST_F(TextureFromMemoryTest, JpegScansAreLimited) {
  const std::vector<unsigned char> file = EncodeJpeg(16, 16, Pattern(16, 16), 90, true);
  size_t lastScan = 0;
  for (size_t i = 0; i + 1 < file.size(); ++i) {
    // The last start-of-scan marker (0xFF 0xDA) is kept, so the repeated piece is the final scan.
    if (file[i] == 0xFF && file[i + 1] == 0xDA) lastScan = i;
  }
  ASSERT_GT(lastScan, 0u);
  // The end marker is dropped here and added back once after all the repeats.
  const std::vector<unsigned char> scan(file.begin() + lastScan, file.end() - 2);  // up to the end marker
  for (int repeats : {5, 600}) {
    std::vector<unsigned char> many(file.begin(), file.end() - 2);
    for (int i = 0; i < repeats; ++i) many.insert(many.end(), scan.begin(), scan.end());
    many.insert(many.end(), {0xFF, 0xD9});
    // Only 5 and 600 repeats are tried: 5 must still decode and 600 must be refused.
    EXPECT_EQ(Load(many), repeats < 500 ? S_OK : image::kInvalidData) << repeats;
  }
}

// Two DXT5 levels of an 8 x 4 image: 2 blocks, then 1 block.
std::vector<unsigned char> Dxt5File() {
  // Each block is 8 alpha bytes then 8 colour bytes, and the first byte of each half differs per
  // block. An 8 x 4 level takes two 4 x 4 blocks and its 4 x 2 level takes one, which makes 48
  // bytes.
  std::vector<unsigned char> levels;
  for (int block = 0; block < 3; ++block) {
    const unsigned char alpha[8] = {
        static_cast<unsigned char>(0x40 * block + 0x30), 0x10, 0x24, 0x92, 0x49, 0x24, 0x92, 0x49};
    const unsigned char colour[8] = {
        0x1F, static_cast<unsigned char>(0xF8 >> block), 0xE0, 0x07, 0xE4, 0x1B, 0xE4, 0x1B};
    levels.insert(levels.end(), alpha, alpha + 8);
    levels.insert(levels.end(), colour, colour + 8);
  }
  DdsPixelFormat format;
  format.flags = kDdsFourCc;
  format.fourCc = 0x35545844;
  return MakeDds(8, 4, 2, format, levels);
}

TEST_F(TextureFromMemoryTest, DdsBlocksKeepTheFileLevelsOrDecode) {
  const std::vector<unsigned char> file = Dxt5File();
  image::ImageInfo info;
  ASSERT_EQ(Load(file, image::kDefault, gfx::kFormatUnknown, 0, &info), S_OK);
  EXPECT_EQ(info.mipLevels, 2u);
  EXPECT_EQ(info.format, gfx::kFormatDXT5);
  EXPECT_EQ(info.imageFileFormat, image::kFileDds);
  // Unlike PNG, a compressed file gets no chain of its own, even with the default mip count.
  ASSERT_EQ(texture_->GetLevelCount(), 2u);  // compressed: only the file's levels
  gfx::LockedRect locked;
  ASSERT_EQ(texture_->LockRect(1, locked, nullptr, gfx::kLockReadOnly), S_OK);
  // Level 1 must hold the file's last 16 bytes unchanged, so blocks are copied, not decoded and
  // encoded again.
  EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char*>(locked.bits),
                                       static_cast<unsigned char*>(locked.bits) + 16),
            std::vector<unsigned char>(file.end() - 16, file.end()));
  ASSERT_EQ(texture_->UnlockRect(1), S_OK);

  // Asked for 32-bit pixels, the blocks are decoded and the chain completed.
  ASSERT_EQ(Load(file, image::kDefault, gfx::kFormatA8R8G8B8), S_OK);
  // Once decoded, the chain runs 8x4, 4x2, 2x1, 1x1.
  ASSERT_EQ(texture_->GetLevelCount(), 4u);
  const std::vector<uint32_t> decoded =
      gfx::DecodeBlockLevel(gfx::kFormatDXT5, 8, 4, file.data() + image::kDdsHeaderSize, 32);
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 8; ++x) ASSERT_EQ(Texture().PixelAt(0, x, y), decoded[y * 8 + x]);
  }
  // A PNG asked for as DXT1 is refused with kInvalidCall, so nothing is compressed while loading.
  EXPECT_EQ(Load(EncodePng(4, 4, Pattern(4, 4), PNG_FORMAT_BGRA), 1, gfx::kFormatDXT1), gfx::kInvalidCall);
}

TEST_F(TextureFromMemoryTest, DdsMaskedPixelsBecomeThirtyTwoBits) {
  struct Case {
    const char* name;
    DdsPixelFormat format;
    std::vector<unsigned char> pixel;  // one pixel, little-endian
    uint32_t textureFormat;
    uint32_t expected;
  };
  // Each case sets a pixel through its masks. R5G6B5 bytes 1F F8 make 0xF81F, full red and blue,
  // so 0xFFFF00FF. A1R5G5B5 bytes E0 03 make 0x03E0, full green with the alpha bit clear, so
  // 0x0000FF00. A4R4G4B4 bytes 5A 8F make 0x8F5A: alpha 8, red F, green 5, blue A, each nibble
  // doubled to 0x88FF55AA. Formats without an alpha mask load as X8R8G8B8.
  const Case cases[] = {
      {"A8R8G8B8",
       {kDdsRgb | kDdsAlphaPixels, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}},
       {0x33, 0x22, 0x11, 0x80},
       gfx::kFormatA8R8G8B8,
       0x80112233u},
      {"X8B8G8R8",
       {kDdsRgb, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0}},
       {0x11, 0x22, 0x33, 0x00},
       gfx::kFormatX8R8G8B8,
       0xFF112233u},
      {"R8G8B8",
       {kDdsRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}},
       {0x33, 0x22, 0x11},
       gfx::kFormatX8R8G8B8,
       0xFF112233u},
      {"R5G6B5",
       {kDdsRgb, 0, 16, {0xF800, 0x07E0, 0x001F, 0}},
       {0x1F, 0xF8},
       gfx::kFormatX8R8G8B8,
       0xFFFF00FFu},
      {"A1R5G5B5",
       {kDdsRgb | kDdsAlphaPixels, 0, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}},
       {0xE0, 0x03},
       gfx::kFormatA8R8G8B8,
       0x0000FF00u},
      {"A4R4G4B4",
       {kDdsRgb | kDdsAlphaPixels, 0, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}},
       {0x5A, 0x8F},
       gfx::kFormatA8R8G8B8,
       0x88FF55AAu},
      {"L8", {kDdsLuminance, 0, 8, {0xFF, 0, 0, 0}}, {0x40}, gfx::kFormatX8R8G8B8, 0xFF404040u},
      {"A8", {kDdsAlpha, 0, 8, {0, 0, 0, 0xFF}}, {0x7F}, gfx::kFormatA8R8G8B8, 0x7F000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> levels;
    // Six copies fill a 3 x 2 picture, and the last pixel (2,1) is read so the row stride must be
    // right to the end.
    for (int i = 0; i < 6; ++i) levels.insert(levels.end(), c.pixel.begin(), c.pixel.end());
    image::ImageInfo info;
    ASSERT_EQ(Load(MakeDds(3, 2, 1, c.format, levels), image::kDefault, gfx::kFormatUnknown, 0, &info), S_OK);
    EXPECT_EQ(info.format, c.textureFormat);
    EXPECT_EQ(Texture().PixelAt(0, 2, 1), c.expected);
  }
}

TEST_F(TextureFromMemoryTest, ColourKeyMakesMatchingPixelsTransparent) {
  // The third pixel matches the key in colour but not in alpha, so it stays; only exact matches
  // become 0.
  const std::vector<uint32_t> pixels = {0xFFFF00FFu, 0xFF00FF00u, 0x80FF00FFu, 0xFFFF00FFu};
  ASSERT_EQ(Load(EncodePng(2, 2, pixels, PNG_FORMAT_BGRA), 1, gfx::kFormatUnknown, 0xFFFF00FFu), S_OK);
  EXPECT_EQ(Texture().PixelAt(0, 0, 0), 0u);
  EXPECT_EQ(Texture().PixelAt(0, 1, 0), 0xFF00FF00u);
  EXPECT_EQ(Texture().PixelAt(0, 0, 1), 0x80FF00FFu);
  EXPECT_EQ(Texture().PixelAt(0, 1, 1), 0u);
}

TEST_F(TextureFromMemoryTest, BrokenAndUnreadableFilesAreRefused) {
  const std::vector<unsigned char> png = EncodePng(5, 5, Pattern(5, 5), PNG_FORMAT_BGRA);
  const std::vector<unsigned char> jpeg = EncodeJpeg(16, 16, Pattern(16, 16), 80);
  const std::vector<unsigned char> dds = Dxt5File();
  for (const auto* file : {&png, &jpeg, &dds}) {
    // Every prefix of each file is tried, from empty up to one byte short.
    for (size_t cut = 0; cut < file->size(); ++cut) {
      const std::vector<unsigned char> shorter(file->begin(), file->begin() + cut);
      // A JPEG cut inside its scan still decodes (the rest reads as grey), and
      // a PNG needs no end chunk after its image data; nothing else decodes.
      const HRESULT hr = Load(shorter);
      if (Succeeded(hr)) {
        // The last 12 bytes of a PNG are its end chunk (length, type and CRC of 4 bytes each), so
        // only cuts inside it may still load.
        ASSERT_TRUE(file == &jpeg || (file == &png && cut >= png.size() - 12)) << cut;
      } else {
        ASSERT_EQ(hr, image::kInvalidData) << cut;
        // A refused load must leave no texture behind.
        ASSERT_EQ(texture_, nullptr);
      }
    }
  }
  DdsPixelFormat dxt1;
  dxt1.flags = kDdsFourCc;
  dxt1.fourCc = 0x31545844;
  const std::vector<unsigned char> block(8, 0);
  DdsPixelFormat bits12{kDdsRgb, 0, 12, {0xF00, 0xF0, 0xF, 0}};
  DdsPixelFormat dx10{kDdsFourCc, 0x30315844, 0, {}};
  // The files refused: a cube map, a volume, zero width, one past the largest texture side, 12-bit
  // masked pixels, a fourCC with no loader, an 8 x 8 DXT1 pair of levels one byte short of 32 + 8,
  // a bare 16-byte BM header, and no bytes at all.
  const std::vector<std::vector<unsigned char>> refused = {
      MakeDds(4, 4, 1, dxt1, block, 0x200),     // cube map
      MakeDds(4, 4, 1, dxt1, block, 0x200000),  // volume
      MakeDds(0, 4, 1, dxt1, block),
      MakeDds(gfx::kMaxTextureSize + 1, 4, 1, dxt1, std::vector<unsigned char>(8 * 2049, 0)),
      MakeDds(4, 4, 1, bits12, std::vector<unsigned char>(32, 0)),
      MakeDds(4, 4, 1, dx10, std::vector<unsigned char>(64, 0)),
      MakeDds(8, 8, 2, dxt1, std::vector<unsigned char>(32 + 7, 0)),  // second level short
      {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {},
  };
  for (const auto& file : refused) {
    image::ImageInfo info;
    EXPECT_EQ(Load(file), image::kInvalidData);
  }
  image::ImageInfo info;
  // Reading only the info also refuses the cube map.
  EXPECT_EQ(image::GetImageInfoFromFileInMemory(refused[0].data(), refused[0].size(), info),
            image::kInvalidData);
  // Twenty bytes of PNG, the signature and part of the header chunk, are not enough for the size
  // either.
  EXPECT_EQ(image::GetImageInfoFromFileInMemory(png.data(), 20, info), image::kInvalidData);
  // A size other than the image's is not scaled to.
  EXPECT_EQ(image::CreateTextureFromFileInMemoryEx(device_, png.data(), png.size(), 8, 8, 1, 0,
                                                   gfx::kFormatUnknown, gfx::kPoolManaged, image::kDefault,
                                                   image::kDefault, 0, nullptr, texture_),
            gfx::kInvalidCall);
  // No texture from any refused load is still alive on the device.
  EXPECT_EQ(device_.LiveTextures(), 0u);
}

}  // namespace
