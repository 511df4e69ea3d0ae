// A UI frame of 2,000 short text runs drawn through a font (shaped once per
// string, then taken from the cache) against the same 2,000 strings shaped
// anew, interleaved in one loop. The recording device only keeps the
// vertices it is given, so the figure is mostly the font's own cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/step_timing.h"
#include "platform/gfx/font.h"
#include "platform/gfx/recording_device.h"

namespace {

namespace gfx = platform::gfx;

// Labels, names and numbers as a UI shows them, 4 to 8 units each.
std::vector<std::u16string> ShortTexts(int count) {
  const char16_t* words[] = {u"确定", u"取消", u"好友", u"Item", u"等级", u"Lv.", u"在线", u"Home"};
  std::vector<std::u16string> texts;
  for (int i = 0; i < count; ++i) {
    std::u16string text = words[i % 8];
    for (char c : std::to_string(i)) text.push_back(static_cast<char16_t>(c));
    texts.push_back(text);
  }
  return texts;
}

using orv_bench::Microseconds;

void BM_TextFrame2000RunsCachedVsShapedEachTime(benchmark::State& state) {
  constexpr int kRuns = 2000;
  gfx::RecordingLog log;
  gfx::PresentParameters parameters;
  parameters.backBufferWidth = 800;
  parameters.backBufferHeight = 600;
  gfx::RecordingDevice device(log, parameters);
  gfx::FontDesc desc;
  desc.height = 12;
  desc.faceName = u"宋体";
  std::unique_ptr<gfx::Font> font;
  if (Failed(gfx::Font::Create(device, desc, font))) {
    state.SkipWithError("no font");
    return;
  }
  gfx::Sprite sprite(device);
  const std::vector<std::u16string> texts = ShortTexts(kRuns);
  const auto frame = [&] {
    sprite.Begin(gfx::kSpriteAlphaBlend | gfx::kSpriteDoNotSaveState);
    for (int i = 0; i < kRuns; ++i) {
      gfx::Rect rect{(i % 10) * 80, (i / 10) * 3, (i % 10) * 80 + 80, (i / 10) * 3 + 20};
      font->DrawText(&sprite, texts[i].c_str(), static_cast<int32_t>(texts[i].size()), &rect,
                     gfx::kDtSingleLine | gfx::kDtVCenter, 0xFFFFFFFF);
    }
    sprite.End();
    // The recording device keeps what it saw; a frame starts with nothing kept.
    log.calls.clear();
    device.drawnVertices.clear();
  };
  frame();  // the first frame shapes and rasterises
  const uint64_t shapedBefore = font->Runs().ShapeCount();
  platform::text::ShapedText shaped;
  double cached = 0, anchor = 0;
  for (auto _ : state) {
    cached += Microseconds(frame);
    anchor += Microseconds([&] {
      for (const std::u16string& text : texts) {
        font->Shaper()->Shape(text, false, shaped);
        benchmark::DoNotOptimize(shaped.width);
      }
    });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_frame_cached"] = cached / n;
  state.counters["us_shaping_2000"] = anchor / n;
  state.counters["frame_vs_shaping"] = cached / anchor;
  state.counters["strings_shaped_in_frames"] = static_cast<double>(font->Runs().ShapeCount() - shapedBefore);
}
BENCHMARK(BM_TextFrame2000RunsCachedVsShapedEachTime)->Unit(benchmark::kMillisecond);

}  // namespace
