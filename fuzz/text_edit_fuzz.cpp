// Script text reaches the text buffer and the shaper as any UTF-16 units
// (lone surrogates, controls, marks). The first bytes drive edits of a text
// buffer measured with HarfBuzz (counts within the given text, as every
// caller passes); the caret mapping must stay inside the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/gfx/measuring_font.h"
#include "engine/ui/text/text_buffer.h"
#include "platform/text/font_face.h"

namespace {

class ShapingFont final : public VL3D::CVLMeasuringFont {
 public:
  ShapingFont() : face_(platform::text::FontFace::Open({"", 12, 400, false})) {
    if (face_) shaper_ = std::make_unique<platform::text::HarfBuzzShaper>(*face_);
    AddRef();
  }
  platform::text::ITextShaper* Shaper() override { return shaper_.get(); }

 private:
  std::unique_ptr<platform::text::FontFace> face_;
  std::unique_ptr<platform::text::HarfBuzzShaper> shaper_;
};

}  // namespace

// fontconfig keeps a few blocks of its configuration unreachable after
// FcInit, once per process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ShapingFont* font = new ShapingFont;
  if (size < 4) return 0;
  std::vector<char16_t> units;
  for (size_t i = 4; i + 1 < size; i += 2)
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const int32_t count = static_cast<int32_t>(units.size());
  units.push_back(0);

  VL3D::UI::CVLTextBuffer buffer;
  buffer.SetFont(font);
  buffer.SetTextN(units.data(), count);
  const int32_t a = static_cast<int8_t>(data[1]);
  const int32_t b = static_cast<int8_t>(data[2]);
  switch (data[0] % 6) {
    case 0:
      buffer.InsertChar(a, units.empty() ? u'x' : units[0]);
      break;
    case 1:
      buffer.RemoveChar(a);
      break;
    case 2:
      buffer.RemoveChars(a, b);
      break;
    case 3:
      buffer.InsertString(a, units.data(), std::min(b, count));
      break;
    case 4:
      buffer.InsertString(a, buffer.Text(), std::min(b, buffer.Length()));
      break;
    default:
      buffer.SetText(nullptr);
      break;
  }
  if (buffer.Text()[buffer.Length()] != 0) std::abort();
  const int32_t width = buffer.CPtoX(buffer.Length(), false);
  for (int32_t x : {-1, 0, data[3] * 4, width - 1, width, width + 7}) {
    int32_t index = -1;
    bool trailing = false;
    buffer.XtoCP(x, index, trailing);
    if (index < 0 || (buffer.Length() > 0 && index >= buffer.Length())) std::abort();
  }
  buffer.SetFont(nullptr);
  return 0;
}
