// A shaper for tests: every character is one glyph of a fixed width, and a
// surrogate pair is one character (one cluster of two units).
#pragma once
#include <algorithm>

#include "platform/text/text_shaper.h"

namespace orv::test {

class FixedWidthShaper final : public platform::text::ITextShaper {
 public:
  explicit FixedWidthShaper(int32_t width) : width_(width) {}

  bool Shape(std::u16string_view text, bool rightToLeft, platform::text::ShapedText& shaped) override {
    ++calls;
    shaped = platform::text::ShapedText{};
    shaped.length = static_cast<uint32_t>(text.size());
    shaped.rightToLeft = rightToLeft;
    for (uint32_t i = 0; i < text.size(); ++i) {
      shaped.glyphs.push_back({text[i], i, width_, 0, 0});
      shaped.width += width_;
      const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                        text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      if (pair) ++i;
    }
    if (rightToLeft) std::reverse(shaped.glyphs.begin(), shaped.glyphs.end());
    return true;
  }

  int calls = 0;

 private:
  int32_t width_;
};

}  // namespace orv::test
