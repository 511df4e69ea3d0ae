// BMP and TGA files into textures: every pixel layout, row order and packing
// we read, and the refusal of cut, compressed-as-we-do-not-read and
// inconsistent files.
#include <gtest/gtest.h>

#include "platform/gfx/recording_device.h"
#include "platform/image/texture_from_memory.h"
#include "tests/platform/image/image_files.h"

namespace gfx = platform::gfx;
namespace image = platform::image;
using namespace test_images;

namespace {

using Bytes = std::vector<unsigned char>;
using Pixels = std::vector<uint32_t>;

// 3 x 2 pictures, rows from the top.
const Pixels kColours = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF010203u};
// These carry the same colours as kColours with alphas from 0x00 to 0xFF, so Opaque(kAlphas)
// equals kColours. A reader that keeps alpha where it should drop it, or drops it where it should
// keep it, shows in the result.
const Pixels kAlphas = {0x80102030u, 0xFF405060u, 0x00708090u, 0x40A0B0C0u, 0xC0D0E0F0u, 0xFF010203u};

// Every alpha is forced to 0xFF; this is the expected result when a file has alpha bytes that the
// reader must ignore.
Pixels Opaque(Pixels pixels) {
  for (uint32_t& p : pixels) p |= 0xFF000000u;
  return pixels;
}

// Rows of a 3 x 2 picture as bytes, each pixel by `put`, rows top-down or
// bottom-up, each row padded to a multiple of `align` bytes.
Bytes Rows(const Pixels& pixels, bool topDown, size_t bytesPerPixel, size_t align, bool alpha) {
  // Each pixel is written blue, green, red, then alpha or zero when it has 4 bytes. For example, 3
  // pixels of 3 bytes with align 4 make 9 bytes and 3 of padding per row, 24 bytes in all.
  Bytes out;
  for (int r = 0; r < 2; ++r) {
    // When bottom-up, picture row 1 is written first.
    const int row = topDown ? r : 1 - r;
    const size_t start = out.size();
    for (int x = 0; x < 3; ++x) {
      const uint32_t c = pixels[row * 3 + x];
      out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
      if (bytesPerPixel == 4) out.push_back(alpha ? uint8_t(c >> 24) : 0);
    }
    while ((out.size() - start) % align) out.push_back(0);
  }
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The colour is written low byte first, as blue, green, red, which is the byte order of 24-bit BMP
// and TGA pixels.
Bytes Bgr(uint32_t c) {
  return {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
}

// This is a BMP palette entry: blue, green, red and a zero fourth byte.
Bytes Bgrx(uint32_t c) {
  return {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0};
}

// `format` is the texture format the loader must report, `fileFormat` the file kind, and
// `expected` the 3 x 2 pixels from the top row down.
struct Case {
  const char* name;
  Bytes file;
  uint32_t format;
  uint32_t fileFormat;
  Pixels expected;
};

std::vector<Case> Cases() {
  // The letters name kColours entries so that the hand-built bodies below read as pixels.
  const uint32_t A = kColours[0], B = kColours[1], C = kColours[2], D = kColours[3], F = kColours[5];
  const uint32_t W = 0xFFFFFFFFu, R = 0xFFFF0000u, G = 0xFF00FF00u, U = 0xFF0000FFu;
  // For the run-length case, header 0x01 is a raw packet of A and B, 0x82 repeats C three times,
  // and 0x00 is a raw F, giving A B C | C C F. In the mapped case the map starts at entry 2, so
  // indices 2, 3, 4 pick A, B, C. In the grey case, 0x85 repeats 0x40 six times. In the
  // right-to-left 16-bit case the top row reads 0xFFFF, 0x0000, 0xFC00 and is reversed into R, 0,
  // W.
  return {
      {"tga 24 bottom-up", MakeTga(2, 3, 2, 24, 0, Rows(kColours, false, 3, 1, false)), gfx::kFormatX8R8G8B8,
       image::kFileTga, kColours},
      {"tga 32 with alpha, top-down", MakeTga(2, 3, 2, 32, 0x28, Rows(kAlphas, true, 4, 1, true)),
       gfx::kFormatA8R8G8B8, image::kFileTga, kAlphas},
      {"tga 32 without alpha bits", MakeTga(2, 3, 2, 32, 0x20, Rows(kAlphas, true, 4, 1, true)),
       gfx::kFormatX8R8G8B8, image::kFileTga, Opaque(kAlphas)},
      // Packets may run across rows.
      {"tga run-length 24",
       MakeTga(10, 3, 2, 24, 0x20, Concat({{0x01}, Bgr(A), Bgr(B), {0x82}, Bgr(C), {0x00}, Bgr(F)})),
       gfx::kFormatX8R8G8B8,
       image::kFileTga,
       {A, B, C, C, C, F}},
      {"tga mapped",
       MakeTga(1, 3, 2, 8, 0x20, Concat({Bgr(A), Bgr(B), Bgr(C), {2, 3, 4, 4, 3, 2}}), 2, 3, 24),
       gfx::kFormatX8R8G8B8,
       image::kFileTga,
       {A, B, C, C, B, A}},
      {"tga grey run-length", MakeTga(11, 3, 2, 8, 0x20, {0x85, 0x40}), gfx::kFormatX8R8G8B8, image::kFileTga,
       Pixels(6, 0xFF404040u)},
      {"tga 16 with alpha bit, right to left",
       MakeTga(2, 3, 2, 16, 0x31, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFC, 0x1F, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}),
       gfx::kFormatA8R8G8B8,
       image::kFileTga,
       {R, 0, W, W, W, U}},
      {"bmp 24 bottom-up, padded rows", MakeBmp(40, 3, 2, 24, 0, {}, {}, Rows(kColours, false, 3, 4, false)),
       gfx::kFormatX8R8G8B8, image::kFileBmp, kColours},
      {"bmp 32 top-down", MakeBmp(40, 3, -2, 32, 0, {}, {}, Rows(kAlphas, true, 4, 4, true)),
       gfx::kFormatX8R8G8B8, image::kFileBmp, Opaque(kAlphas)},
      {"bmp 32 with an alpha mask",
       MakeBmp(56, 3, -2, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, {}, Rows(kAlphas, true, 4, 4, true)),
       gfx::kFormatA8R8G8B8, image::kFileBmp, kAlphas},
      {"bmp 8 palette",
       MakeBmp(40, 3, 2, 8, 0, {}, Concat({Bgrx(A), Bgrx(B), Bgrx(C), Bgrx(D)}), {3, 2, 1, 0, 0, 1, 2, 0}),
       gfx::kFormatX8R8G8B8,
       image::kFileBmp,
       {A, B, C, D, C, B}},
      {"bmp 4 palette",
       MakeBmp(40, 3, 2, 4, 0, {}, Concat({Bgrx(A), Bgrx(B)}), {0x01, 0x10, 0, 0, 0x10, 0x10, 0, 0}),
       gfx::kFormatX8R8G8B8,
       image::kFileBmp,
       {B, A, B, A, B, B}},
      {"bmp 1 bit",
       MakeBmp(40, 3, 2, 1, 0, {}, Concat({Bgrx(0), Bgrx(W)}), {0x60, 0, 0, 0, 0xA0, 0, 0, 0}),
       gfx::kFormatX8R8G8B8,
       image::kFileBmp,
       {W, 0xFF000000u, W, 0xFF000000u, W, W}},
      {"bmp 16 five-five-five",
       MakeBmp(40, 3, -2, 16, 0, {}, {},
               {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0,  // R G U
                0xFF, 0x7F, 0x00, 0x00, 0x00, 0x7C, 0, 0}),
       gfx::kFormatX8R8G8B8,
       image::kFileBmp,
       {R, G, U, W, 0xFF000000u, R}},
      {"bmp 16 bit fields 5-6-5",
       MakeBmp(40, 3, -2, 16, 3, {0xF800, 0x07E0, 0x001F}, {},
               {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0xF8, 0, 0}),
       gfx::kFormatX8R8G8B8,
       image::kFileBmp,
       {R, G, U, W, 0xFF000000u, R}},
      {"bmp core header", MakeBmp(12, 3, 2, 24, 0, {}, {}, Rows(kColours, false, 3, 4, false)),
       gfx::kFormatX8R8G8B8, image::kFileBmp, kColours},
  };
}

// Each test loads through a recording device with a 4 x 4 back buffer, which lets texels and live
// textures be inspected.
class BmpTgaTest : public testing::Test {
 protected:
  BmpTgaTest() : device_(log_, Parameters()) {}
  static gfx::PresentParameters Parameters() {
    gfx::PresentParameters p;
    p.backBufferWidth = p.backBufferHeight = 4;
    return p;
  }
  // Any earlier texture is released first, so LiveTextures counts only the latest load. Size and
  // format are left at their defaults so the file decides them, as the format checks expect.
  HRESULT Load(const Bytes& file, image::ImageInfo* info = nullptr) {
    texture_.reset();
    return image::CreateTextureFromFileInMemoryEx(
        device_, file.data(), file.size(), image::kDefault, image::kDefault, 1, 0, gfx::kFormatUnknown,
        gfx::kPoolManaged, image::kDefault, image::kDefault, 0, info, texture_);
  }

  gfx::RecordingLog log_;
  gfx::RecordingDevice device_;
  std::unique_ptr<gfx::ITexture> texture_;
};

TEST_F(BmpTgaTest, EveryLayoutReadsAsItsPixels) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    image::ImageInfo info;
    ASSERT_EQ(Load(c.file, &info), S_OK);
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.height, 2u);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.imageFileFormat, c.fileFormat);
    // The recording texture gives level-0 texels as 32-bit values to compare with the expected
    // pixels.
    auto& texture = *static_cast<gfx::RecordingTexture*>(texture_.get());
    Pixels got;
    for (uint32_t y = 0; y < 2; ++y) {
      for (uint32_t x = 0; x < 3; ++x) got.push_back(texture.PixelAt(0, x, y));
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(BmpTgaTest, CutAndInconsistentFilesAreRefused) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Every strict prefix of every valid file, including the empty one, must be refused with
    // kInvalidData.
    for (size_t cut = 0; cut < c.file.size(); ++cut) {
      ASSERT_EQ(Load(Bytes(c.file.begin(), c.file.begin() + cut)), image::kInvalidData) << cut;
    }
  }
  const uint32_t A = kColours[0];
  // These are, in order: BMP compression 1, a zero or negative width, 12-bit BMP pixels, a width
  // one past the limit, a TGA index of 1 into a one-entry map, a run of 7 pixels into a 6-pixel
  // image, a mapped TGA with no map, and 12-bit TGA pixels.
  const std::vector<std::pair<const char*, Bytes>> refused = {
      {"bmp run-length", MakeBmp(40, 3, 2, 8, 1, {}, Bgrx(A), Bytes(8, 0))},
      {"bmp zero width", MakeBmp(40, 0, 2, 24, 0, {}, {}, Bytes(8, 0))},
      {"bmp negative width", MakeBmp(40, -3, 2, 24, 0, {}, {}, Bytes(24, 0))},
      {"bmp 12 bits", MakeBmp(40, 3, 2, 12, 0, {}, {}, Bytes(24, 0))},
      {"bmp too wide", MakeBmp(40, gfx::kMaxTextureSize + 1, 1, 8, 0, {}, {}, Bytes(8200, 0))},
      {"tga index outside the map",
       MakeTga(1, 3, 2, 8, 0x20, Concat({Bgr(A), {0, 0, 0, 0, 0, 1}}), 0, 1, 24)},
      {"tga run past the image", MakeTga(10, 3, 2, 24, 0x20, Concat({{0x86}, Bgr(A)}))},
      {"tga mapped without a map", MakeTga(1, 3, 2, 8, 0x20, Bytes(6, 0))},
      {"tga 12-bit pixels", MakeTga(2, 3, 2, 12, 0x20, Bytes(12, 0))},
  };
  for (const auto& [name, file] : refused) {
    EXPECT_EQ(Load(file), image::kInvalidData) << name;
  }
  // No load, failed or replaced, leaves a texture alive.
  EXPECT_EQ(device_.LiveTextures(), 0u);
}

}  // namespace
