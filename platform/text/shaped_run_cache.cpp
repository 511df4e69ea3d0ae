/*
 * Caches a ShapedRun per text in four maps, one for each combination of single line and right to
 * left. On a miss, each line is shaped through the ITextShaper and the result is stored.
 */
#include "platform/text/shaped_run_cache.h"

#include <algorithm>

namespace platform::text {

ShapedRunCache::ShapedRunCache(ITextShaper& shaper, size_t limit) : shaper_(shaper), limit_(limit) {}

const ShapedRun& ShapedRunCache::Get(std::u16string_view text, bool singleLine, bool rightToLeft) {
  // Bit 2 is single line and bit 1 right to left, so a single right-to-left line uses map 3.
  Map& map = maps_[(singleLine ? 2 : 0) | (rightToLeft ? 1 : 0)];
  auto it = map.find(text);
  if (it != map.end()) return it->second;
  // Clearing only this map invalidates the references it returned earlier.
  if (map.size() >= limit_) map.clear();
  return map.emplace(std::u16string(text), Shape(text, singleLine, rightToLeft)).first->second;
}

void ShapedRunCache::Clear() {
  for (Map& map : maps_) map.clear();
}

ShapedRun ShapedRunCache::Shape(std::u16string_view text, bool singleLine, bool rightToLeft) {
  ++shapes_;
  ShapedRun run;
  const auto addLine = [&](std::u16string_view line) {
    ShapedText shaped;
    if (!shaper_.Shape(line, rightToLeft, shaped)) shaped = ShapedText{};
    run.width = std::max(run.width, shaped.width);
    run.lines.push_back(std::move(shaped));
  };
  if (singleLine) {
    line_.clear();
    for (char16_t unit : text) {
      if (unit != u'\n' && unit != u'\r') line_.push_back(unit);
    }
    addLine(line_);
    return run;
  }
  size_t start = 0;
  while (true) {
    // "a\r\nb\n" gives the lines "a", "b" and an empty one; an empty text gives one empty line.
    const size_t end = text.find(u'\n', start);
    std::u16string_view line = text.substr(start, end == std::u16string_view::npos ? text.npos : end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    addLine(line);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return run;
}

}  // namespace platform::text
