/*
 * Holds the fixed table of look images and looks rows up in it. Each row's painter draws into a
 * fresh canvas of the row's size, so one painter can serve rows of different sizes, as
 * list_selected.png and list_band.png do.
 */
#include "tools/ui-art/art_table.h"

#include <cstring>

#include "tools/ui-art/brand_art.h"
#include "tools/ui-art/widget_art.h"

namespace orv::art {

namespace {

// Width and height here set the canvas a painter receives; the painters read their size from that
// canvas, not from the row.
constexpr ArtImage kArtImages[] = {
    {"panel.png", 64, 64, 16, PaintPanel},
    {"titlebar.png", 32, 32, 8, PaintTitleBar},
    {"button_normal.png", 48, 32, 8, PaintButtonNormal},
    {"button_hover.png", 48, 32, 8, PaintButtonHover},
    {"button_pressed.png", 48, 32, 8, PaintButtonPressed},
    {"button_disabled.png", 48, 32, 8, PaintButtonDisabled},
    {"edit.png", 32, 28, 6, PaintEdit},
    {"edit_focus.png", 32, 28, 6, PaintEditFocus},
    {"edit_light.png", 32, 28, 6, PaintEditLight},
    {"edit_light_focus.png", 32, 28, 6, PaintEditLightFocus},
    {"list_hover.png", 32, 24, 6, PaintListHover},
    {"list_selected.png", 32, 24, 6, PaintListSelected},
    // The main UI's friends list draws its selected row whole, not in nine
    // parts: a band of the row's own size.
    {"list_band.png", 224, 28, 0, PaintListSelected},
    {"divider.png", 64, 2, 0, PaintDivider},
    {"dot_online.png", 12, 12, 0, PaintDotOnline},
    {"dot_away.png", 12, 12, 0, PaintDotAway},
    {"dot_offline.png", 12, 12, 0, PaintDotOffline},
    {"icon_close.png", 16, 16, 0, PaintIconClose},
    {"icon_minimize.png", 16, 16, 0, PaintIconMinimize},
    {"icon_arrow_down.png", 16, 16, 0, PaintIconArrowDown},
    {"logo.png", 256, 80, 0, PaintLogo},
    {"login_backdrop.png", 320, 450, 0, PaintLoginBackdrop},
};

}  // namespace

std::span<const ArtImage> ArtImages() {
  return kArtImages;
}

// A linear scan with exact, case-sensitive names that returns the first matching row; file must
// not be null.
const ArtImage* FindArtImage(const char* file) {
  for (const ArtImage& image : kArtImages) {
    if (std::strcmp(image.file, file) == 0) return &image;
  }
  return nullptr;
}

Canvas PaintArtImage(const ArtImage& image) {
  // The canvas starts fully transparent, so whatever the painter leaves untouched stays
  // transparent in the image.
  Canvas canvas(image.width, image.height);
  image.paint(canvas);
  return canvas;
}

}  // namespace orv::art
