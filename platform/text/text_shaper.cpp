/*
 * Shapes one line of UTF-16 text with HarfBuzz on a FontFace's shaping font. Glyph positions are
 * converted from 26.6 fixed point to whole pixels, and the face's synthetic bold widening is added
 * to each advance. One HarfBuzz buffer is kept and cleared on each call.
 */
#include "platform/text/text_shaper.h"

#include <hb.h>

#include <algorithm>
#include <limits>

#include "platform/text/font_face.h"

namespace platform::text {
namespace {

int32_t ToPixels(hb_position_t position) {
  // Rounds 26.6 fixed point to the nearest pixel: 95 gives 127 >> 6 = 1, and 96 gives 2.
  return static_cast<int32_t>((position + 32) >> 6);
}

}  // namespace

HarfBuzzShaper::HarfBuzzShaper(FontFace& face) : face_(face), buffer_(hb_buffer_create()) {}

HarfBuzzShaper::~HarfBuzzShaper() {
  hb_buffer_destroy(buffer_);
}

bool HarfBuzzShaper::Shape(std::u16string_view text, bool rightToLeft, ShapedText& shaped) {
  shaped = ShapedText{};
  // HarfBuzz takes the length as an int, so longer text is refused.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  shaped.length = static_cast<uint32_t>(text.size());
  shaped.rightToLeft = rightToLeft;
  // Empty text returns without touching the buffer: no glyphs and width 0.
  if (text.empty()) return true;
  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_utf16(buffer_, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                      0, static_cast<int>(text.size()));
  // The script decides the direction of its letters (Latin stays left to
  // right in right-to-left reading); text without letters follows the
  // reading order.
  hb_buffer_guess_segment_properties(buffer_);
  const hb_script_t script = hb_buffer_get_script(buffer_);
  if (script == HB_SCRIPT_INVALID || script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
      script == HB_SCRIPT_UNKNOWN) {
    hb_buffer_set_direction(buffer_, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  }
  // The direction actually used, which for a script such as Latin can differ from the reading
  // order passed in.
  shaped.rightToLeft = hb_buffer_get_direction(buffer_) == HB_DIRECTION_RTL;
  hb_shape(face_.ShapingFont(), buffer_, nullptr, 0);
  if (!hb_buffer_allocation_successful(buffer_)) return false;

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
  const int32_t widening = face_.BoldWidening();
  shaped.glyphs.resize(count);
  int64_t width = 0;
  for (unsigned i = 0; i < count; ++i) {
    ShapedGlyph& glyph = shaped.glyphs[i];
    glyph.glyph = infos[i].codepoint;
    glyph.cluster = infos[i].cluster;
    const hb_position_t advance = positions[i].x_advance;
    // Zero advances, such as those of combining marks, stay zero; the others gain the widening, so
    // 640 plus 64 gives 11 pixels.
    glyph.advance = ToPixels(advance != 0 ? advance + widening : 0);
    glyph.xOffset = ToPixels(positions[i].x_offset);
    glyph.yOffset = ToPixels(positions[i].y_offset);
    width += glyph.advance;
  }
  // Summed in 64 bits and clamped so that many glyphs cannot overflow the width.
  shaped.width = static_cast<int32_t>(std::min<int64_t>(width, std::numeric_limits<int32_t>::max()));
  return true;
}

}  // namespace platform::text
