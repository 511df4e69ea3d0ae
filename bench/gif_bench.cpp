// Animated GIF decoding: a 256 x 256 picture of 10 frames made into whole
// 32-bit canvases by our decoder, against giflib decoding the same file and
// painting its indexes onto canvases the plain way (no disposal).
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "engine/gfx/gif_decoder.h"
#include "tests/engine/gfx/gif/gif_builder.h"

namespace {

constexpr uint16_t kEdge = 256;
constexpr int kFrames = 10;

// Ten full frames of a drifting 64-colour pattern with some noise, as a
// small animation on a web page might be.
std::vector<uint8_t> AnimatedPicture() {
  std::mt19937 random(21);
  std::vector<uint32_t> table(64);
  for (uint32_t i = 0; i < 64; ++i) table[i] = (i * 4) << 16 | (255 - i * 4) << 8 | (i * 7 % 256);
  gif_test::GifBuilder builder(kEdge, kEdge);
  builder.GlobalTable(table, 0);
  for (int frame = 0; frame < kFrames; ++frame) {
    gif_test::GifImage image;
    image.width = image.height = kEdge;
    image.hasControl = true;
    image.disposal = 1;
    image.delay = 8;
    image.indexes.resize(size_t{kEdge} * kEdge);
    for (uint32_t y = 0; y < kEdge; ++y) {
      for (uint32_t x = 0; x < kEdge; ++x) {
        const uint32_t smooth = ((x + frame * 8) / 4 + y / 4) % 64;
        image.indexes[size_t{y} * kEdge + x] =
            static_cast<uint8_t>(random() % 10 == 0 ? random() % 64 : smooth);
      }
    }
    builder.Image(image);
  }
  return builder.Build();
}

struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

int ReadMemory(GifFileType* file, GifByteType* out, int length) {
  auto* memory = static_cast<Memory*>(file->UserData);
  const size_t n = std::min<size_t>(length, memory->bytes->size() - memory->at);
  std::memcpy(out, memory->bytes->data() + memory->at, n);
  memory->at += n;
  return static_cast<int>(n);
}

// giflib's decode plus the painting any user of it must add to get canvases.
bool GiflibCanvases(const std::vector<uint8_t>& file, std::vector<std::vector<uint32_t>>& frames) {
  Memory memory{&file};
  int error = 0;
  GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
  if (!gif) return false;
  const bool ok = DGifSlurp(gif) == GIF_OK;
  frames.clear();
  std::vector<uint32_t> canvas(size_t(gif->SWidth) * gif->SHeight, 0);
  for (int i = 0; ok && i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        canvas[size_t(d.Top + y) * gif->SWidth + d.Left + x] =
            0xFF000000u | c.Red << 16 | c.Green << 8 | c.Blue;
      }
    }
    frames.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return ok;
}

using Clock = std::chrono::steady_clock;

// Both decoders take turns in one loop: ours as a multiple of giflib's speed.
void BM_GifDecode256x256x10VsGiflib(benchmark::State& state) {
  const std::vector<uint8_t> file = AnimatedPicture();
  std::chrono::duration<double, std::micro> ours{0}, giflib{0};
  for (auto _ : state) {
    const auto start = Clock::now();
    std::vector<VL3D::GifFrame> frames;
    const HRESULT hr = VL3D::DecodeGif(file.data(), file.size(), frames);
    benchmark::DoNotOptimize(frames.data());
    const auto middle = Clock::now();
    std::vector<std::vector<uint32_t>> reference;
    const bool ok = GiflibCanvases(file, reference);
    benchmark::DoNotOptimize(reference.data());
    ours += middle - start;
    giflib += Clock::now() - middle;
    if (hr != S_OK || frames.size() != kFrames || !ok || reference.size() != kFrames) {
      return state.SkipWithError("decoding failed");
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_ours"] = ours.count() / n;
  state.counters["us_giflib"] = giflib.count() / n;
  state.counters["ours_vs_giflib_speed"] = giflib.count() / ours.count();
}
BENCHMARK(BM_GifDecode256x256x10VsGiflib)->Unit(benchmark::kMicrosecond);

}  // namespace
