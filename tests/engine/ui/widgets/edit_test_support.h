// What the edit-field tests share: a measuring font whose characters are all
// 6 pixels wide, and a clipboard held in memory.
#pragma once
#include <string>
#include <string_view>

#include "engine/gfx/measuring_font.h"
#include "engine/ui/widgets/text_box/text_box_model.h"
#include "tests/support/fixed_width_shaper.h"

namespace edit_test {

class SixPixelFont final : public VL3D::CVLMeasuringFont {
 public:
  SixPixelFont() { AddRef(); }
  platform::text::ITextShaper* Shaper() override { return &shaper_; }

 private:
  orv::test::FixedWidthShaper shaper_{6};
};

class MemoryClipboard final : public VL3D::UI::ITextClipboard {
 public:
  bool Put(std::u16string_view text) override {
    held = text;
    return true;
  }
  bool Take(std::u16string& text) override {
    text = held;
    return !held.empty();
  }
  std::u16string held;
};

}  // namespace edit_test
