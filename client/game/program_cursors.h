// The program's own two cursors (types 10 and 11): pictures made here, in
// ARGB, for the window to turn into colour cursors. 109 is a hand that
// holds a piece (moving one in edit mode), 110 a pair of turning arrows
// (turning one).
#pragma once
#include <cstdint>
#include <vector>

#include "client/game/cursor_table.h"

namespace VL3D::Game {

struct CursorPicture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::vector<uint32_t> argb;  // rows top down; alpha 0 is transparent
};

// The picture of one of the program's shapes; false for any other shape.
bool ProgramCursorPicture(CursorShape shape, CursorPicture& out);

}  // namespace VL3D::Game
