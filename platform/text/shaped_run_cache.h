// Shaped text kept per string, so that text drawn every frame is shaped
// once. A run is the text split into lines (at '\n', a '\r' before it
// dropped) unless it is a single line, in which line breaks are left out.
// When the cache holds its limit of strings it starts again empty: UI text
// that is drawn every frame is shaped again once, text that was shown once
// long ago goes.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/text_shaper.h"

namespace platform::text {

struct ShapedRun {
  std::vector<ShapedText> lines;
  int32_t width = 0;  // of the widest line
};

class ShapedRunCache {
 public:
  // shaper must outlive the cache.
  explicit ShapedRunCache(ITextShaper& shaper, size_t limit = 4096);

  // The run of text; valid until the next call.
  const ShapedRun& Get(std::u16string_view text, bool singleLine, bool rightToLeft);
  void Clear();
  // Strings shaped so far.
  uint64_t ShapeCount() const { return shapes_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
  };
  using Map = std::unordered_map<std::u16string, ShapedRun, Hash, std::equal_to<>>;

  ShapedRun Shape(std::u16string_view text, bool singleLine, bool rightToLeft);

  ITextShaper& shaper_;
  size_t limit_;
  // One map per (single line, right to left).
  std::array<Map, 4> maps_;
  uint64_t shapes_ = 0;
  std::u16string line_;
};

}  // namespace platform::text
