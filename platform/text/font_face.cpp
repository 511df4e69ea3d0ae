/*
 * Opens a scalable face for a logical font and derives its pixel size and metrics. Load asks
 * font_lookup for a file, opens it under the shared FreeType library's mutex, sets the em size,
 * works out the synthetic bold widening, wraps the face in a HarfBuzz font, and fills TextMetrics.
 * RasterizeGlyph loads outlines at that size, applies the synthetic slant and bolding, and copies
 * gray coverage out. The shaper reads the same face through ShapingFont and BoldWidening.
 */
#include "platform/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/text/font_lookup.h"

namespace platform::text {
namespace {

constexpr int32_t kDefaultCharacterHeight = 12;
constexpr uint32_t kBoldWeight = 600;
// Glyphs are loaded as outlines so that synthetic styles apply to every size.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;

// FreeType asks that opening and closing faces of one library be serialised;
// work on different faces may run in parallel.
struct Library {
  std::mutex mutex;
  FT_Library library = nullptr;
  Library() {
    // A failed init leaves library null; Load checks that under the mutex, and every open then
    // fails.
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
};

Library& SharedLibrary() {
  static Library* library = new Library;  // kept to process exit: faces may outlive statics
  return *library;
}

int32_t Scale(int32_t units, int32_t pixelsPerEm, int32_t unitsPerEm) {
  // Font units to pixels, rounded to nearest: 900 units at 20 pixels per em with 1000 units per em
  // gives 18.
  return static_cast<int32_t>(std::lround(static_cast<double>(units) * pixelsPerEm / unitsPerEm));
}

}  // namespace

struct FontFace::Handle {
  FT_Face face = nullptr;
  ~Handle() {
    // A face that never opened has nothing to close; closing takes the same mutex as opening.
    if (face == nullptr) return;
    Library& library = SharedLibrary();
    std::lock_guard lock(library.mutex);
    FT_Done_Face(face);
  }
};

std::unique_ptr<FontFace> FontFace::Open(const LogicalFont& font) {
  std::unique_ptr<FontFace> face(new FontFace);
  if (!face->Load(font)) return nullptr;
  return face;
}

FontFace::~FontFace() {
  // Destroyed in the body, so the shaping font goes before handle_ and its FreeType face.
  if (shapingFont_ != nullptr) hb_font_destroy(shapingFont_);
}

bool FontFace::Load(const LogicalFont& font) {
  const uint32_t weight = font.weight == 0 ? 400 : font.weight;
  FontFile file;
  if (!FindFontFile(font.faceUtf8, static_cast<int32_t>(weight), font.italic, file)) return false;
  Library& library = SharedLibrary();
  handle_ = std::make_unique<Handle>();
  {
    std::lock_guard lock(library.mutex);
    if (library.library == nullptr) return false;
    // Reset to null on failure so that the Handle destructor does not close a face that was never
    // opened.
    if (FT_New_Face(library.library, file.path.c_str(), file.index, &handle_->face) != 0) {
      handle_->face = nullptr;
      return false;
    }
  }
  FT_Face face = handle_->face;
  // Bitmap-only faces cannot be sized freely, and a zero units per em would divide by zero in
  // Scale and below.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
  path_ = file.path;
  syntheticBold_ = weight >= kBoldWeight && !file.bold;
  syntheticItalic_ = font.italic && !file.italic;

  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const int32_t winAscent = os2 != nullptr ? os2->usWinAscent : face->ascender;
  const int32_t winDescent = os2 != nullptr ? os2->usWinDescent : -face->descender;
  // With 1000 units per em, winAscent 900 and winDescent 300, the cell is 1200, and a height of 24
  // gives 24 * 1000 / 1200 = 20 pixels per em; max keeps a zero cell from dividing by zero.
  const int32_t cell = std::max(1, winAscent + winDescent);
  if (font.height > 0) {
    pixelsPerEm_ =
        static_cast<int32_t>(std::lround(static_cast<double>(font.height) * face->units_per_EM / cell));
  } else {
    pixelsPerEm_ = font.height < 0 ? -font.height : kDefaultCharacterHeight;
  }
  pixelsPerEm_ = std::max(1, pixelsPerEm_);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelsPerEm_)) != 0) return false;
  if (syntheticBold_) {
    // The widening FreeType's emboldening gives each outline, in whole pixels.
    const FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
    // Rounded to whole pixels in 26.6 units, at least one: at 24 pixels per em the strength is
    // 1536 / 24 = 64, one pixel; at 48 it is 128, two.
    boldWidening_ = static_cast<int32_t>(std::max<FT_Pos>(64, (strength + 32) & ~63));
  }

  shapingFont_ = hb_ft_font_create_referenced(face);
  hb_ft_font_set_load_flags(shapingFont_, kLoadFlags);

  // The metrics of the logical font.
  const int32_t upem = face->units_per_EM;
  if (font.height > 0) {
    metrics_.height = font.height;
    // With the numbers above, ascent is 24 * 900 / 1200 = 18 and descent the remaining 6, so
    // height is exactly the height asked for.
    metrics_.ascent = static_cast<int32_t>(std::lround(static_cast<double>(font.height) * winAscent / cell));
    metrics_.descent = font.height - metrics_.ascent;
  } else {
    // A negative height sets the em directly; at -20, ascent 18 and descent 6 are scaled
    // separately and their sum becomes the height.
    metrics_.ascent = Scale(winAscent, pixelsPerEm_, upem);
    metrics_.descent = Scale(winDescent, pixelsPerEm_, upem);
    metrics_.height = metrics_.ascent + metrics_.descent;
  }
  // Zero when the cell is no taller than the em.
  metrics_.internalLeading = std::max(0, metrics_.height - pixelsPerEm_);
  const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  metrics_.externalLeading = hhea != nullptr ? Scale(hhea->Line_Gap, pixelsPerEm_, upem) : 0;
  // Whole pixels of the bold widening, added to both widths.
  const int32_t widening = boldWidening_ / 64;
  metrics_.aveCharWidth =
      (os2 != nullptr && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, pixelsPerEm_, upem)
                                                : pixelsPerEm_ / 2) +
      widening;
  metrics_.maxCharWidth = Scale(face->max_advance_width, pixelsPerEm_, upem) + widening;
  metrics_.weight = weight;
  metrics_.italic = font.italic;
  return true;
}

uint32_t FontFace::GlyphIndex(char32_t character) const {
  return FT_Get_Char_Index(handle_->face, character);
}

bool FontFace::RasterizeGlyph(uint32_t glyph, GlyphBitmap& bitmap) {
  FT_Face face = handle_->face;
  bitmap = GlyphBitmap{};
  if (FT_Load_Glyph(face, glyph, kLoadFlags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (syntheticItalic_) FT_GlyphSlot_Oblique(slot);
  if (syntheticBold_) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& source = slot->bitmap;
  // Any other pixel mode counts as success only when the glyph has no pixels, as for a space,
  // leaving the empty bitmap.
  if (source.pixel_mode != FT_PIXEL_MODE_GRAY) return source.width == 0 || source.rows == 0;
  bitmap.width = static_cast<int32_t>(source.width);
  bitmap.height = static_cast<int32_t>(source.rows);
  bitmap.left = slot->bitmap_left;
  bitmap.top = slot->bitmap_top;
  bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
  for (int32_t y = 0; y < bitmap.height; ++y) {
    // Copied row by row because the source pitch may be wider than width; coverage is packed with
    // pitch equal to width.
    const uint8_t* row = source.buffer + static_cast<ptrdiff_t>(y) * source.pitch;
    std::copy(row, row + bitmap.width, bitmap.coverage.begin() + static_cast<ptrdiff_t>(y) * bitmap.width);
  }
  return true;
}

}  // namespace platform::text
