/*
 * Draws the program's two cursor shapes from text art into doubled ARGB pictures;
 * ProgramCursorPicture picks the art and hot spot, and Draw scales and colours it.
 */
#include "client/game/program_cursors.h"

#include <cstring>

namespace VL3D::Game {
namespace {

// 16 x 16 drawings, doubled: '#' outline, 'o' fill, anything else clear.
constexpr int kArt = 16;
// Each art cell becomes a 2 x 2 block of pixels, so the pictures are 32 x 32.
constexpr int kScale = 2;

constexpr const char* kHoldingHand[kArt] = {
    "      ##        ", "   ## #o## ##   ", "  #oo##oo##oo#  ", "  #oo##oo##oo# #",
    "   #oo#oo##oo##o", "   #oo#oo##oo#oo", " ## #oooooooo#oo", "#oo##ooooooooooo",
    "#ooo#oooooooooo#", " #oooooooooooo# ", "  #ooooooooooo# ", "  #oooooooooo#  ",
    "   #ooooooooo#  ", "    #oooooooo#  ", "     #ooooooo#  ", "     #ooooooo#  "};

constexpr const char* kTurningArrows[kArt] = {
    "     ######     ", "   ##oooooo##   ", "  #oo######oo#  ", " #o##      ##o# ",
    " #o#        ####", "#o#        #ooo#", "#o#         #o# ", "###          #  ",
    "  #          ###", " #o#         #o#", "#ooo#        #o#", "####        #o# ",
    " #o##      ##o# ", "  #oo######oo#  ", "   ##oooooo##   ", "     ######     "};

void Draw(const char* const (&art)[kArt], int32_t hotX, int32_t hotY, CursorPicture& out) {
  // The hot spot is scaled with the art: (8, 8) becomes (16, 16).
  out.width = out.height = kArt * kScale;
  out.hotX = hotX * kScale;
  out.hotY = hotY * kScale;
  out.argb.assign(static_cast<size_t>(out.width) * out.height, 0u);
  for (int y = 0; y < out.height; ++y) {
    // Pixel (5, 3) reads art row 1, column 2; a row shorter than the column asked for is read as
    // clear.
    const char* row = art[y / kScale];
    const size_t length = std::strlen(row);
    for (int x = 0; x < out.width; ++x) {
      const size_t column = static_cast<size_t>(x / kScale);
      const char c = column < length ? row[column] : ' ';
      uint32_t colour = 0;
      // '#' gives opaque black, 'o' gives opaque white, and any other character gives 0, which is
      // fully transparent.
      if (c == '#') colour = 0xFF000000u;
      if (c == 'o') colour = 0xFFFFFFFFu;
      out.argb[static_cast<size_t>(y) * out.width + x] = colour;
    }
  }
}

}  // namespace

bool ProgramCursorPicture(CursorShape shape, CursorPicture& out) {
  switch (shape) {
    case CursorShape::kProgram109:
      Draw(kHoldingHand, 8, 8, out);
      return true;
    case CursorShape::kProgram110:
      Draw(kTurningArrows, 8, 8, out);
      return true;
    // System shapes and kNone leave out untouched.
    default:
      return false;
  }
}

}  // namespace VL3D::Game
