// A UI frame of 2,000 short text runs drawn through a font (shaped once per
// string, then taken from the cache) against the same 2,000 strings shaped
// anew, interleaved in one loop. The device does nothing, so the figure is
// the font's own cost per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/font.h"

namespace {

namespace gfx = platform::gfx;

class MemoryTexture final : public gfx::ITexture {
 public:
  MemoryTexture(uint32_t width, uint32_t height)
      : width_(width), height_(height), bytes_(width * height * 4u) {}
  uint32_t GetLevelCount() const override { return 1; }
  HRESULT GetLevelDesc(uint32_t level, gfx::SurfaceDesc& desc) const override {
    desc = gfx::SurfaceDesc{
        gfx::kFormatA8R8G8B8, gfx::kResourceTypeTexture, 0, gfx::kPoolManaged, width_, height_};
    return S_OK;
  }
  HRESULT LockRect(uint32_t level, gfx::LockedRect& locked, const gfx::Rect* rect, uint32_t flags) override {
    const size_t offset = rect ? (static_cast<size_t>(rect->top) * width_ + rect->left) * 4u : 0;
    locked.pitch = static_cast<int32_t>(width_ * 4u);
    locked.bits = bytes_.data() + offset;
    return S_OK;
  }
  HRESULT UnlockRect(uint32_t level) override { return S_OK; }

 private:
  uint32_t width_, height_;
  std::vector<uint8_t> bytes_;
};

// A device that keeps textures in memory and draws nothing.
class NullDevice final : public gfx::IDevice {
 public:
  HRESULT TestCooperativeLevel() override { return S_OK; }
  HRESULT Reset(const gfx::PresentParameters&) override { return S_OK; }
  HRESULT Clear(uint32_t, const gfx::Rect*, uint32_t, gfx::Color, float, uint32_t) override { return S_OK; }
  HRESULT BeginScene() override { return S_OK; }
  HRESULT EndScene() override { return S_OK; }
  HRESULT Present() override { return S_OK; }
  HRESULT SetViewport(const gfx::Viewport&) override { return S_OK; }
  HRESULT GetViewport(gfx::Viewport&) override { return S_OK; }
  HRESULT SetRenderState(uint32_t, uint32_t) override { return S_OK; }
  HRESULT GetRenderState(uint32_t, uint32_t& value) override {
    value = 0;
    return S_OK;
  }
  HRESULT GetDeviceCaps(gfx::DeviceCaps&) override { return S_OK; }
  const gfx::PresentParameters& GetPresentParameters() const override { return parameters_; }
  HRESULT ReadBackBuffer(gfx::Image&) override { return S_OK; }
  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t, uint32_t, uint32_t, uint32_t,
                        std::unique_ptr<gfx::ITexture>& texture) override {
    texture = std::make_unique<MemoryTexture>(width, height);
    return S_OK;
  }
  HRESULT SetTexture(uint32_t, gfx::ITexture*) override { return S_OK; }
  HRESULT GetTexture(uint32_t, gfx::ITexture*& texture) override {
    texture = nullptr;
    return S_OK;
  }
  HRESULT SetFVF(uint32_t) override { return S_OK; }
  HRESULT DrawPrimitiveUP(uint32_t, uint32_t count, const void* vertices, uint32_t) override {
    benchmark::DoNotOptimize(vertices);
    primitives += count;
    return S_OK;
  }
  HRESULT SetScissorRect(const gfx::Rect&) override { return S_OK; }
  HRESULT GetScissorRect(gfx::Rect&) override { return S_OK; }

  uint64_t primitives = 0;

 private:
  gfx::PresentParameters parameters_;
};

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

using Clock = std::chrono::steady_clock;

template <class Step>
double Microseconds(Step step) {
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_TextFrame2000RunsCachedVsShapedEachTime(benchmark::State& state) {
  constexpr int kRuns = 2000;
  NullDevice device;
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
