/*
 * Turns the UI's cursor type numbers into shapes through a fixed twelve-entry table, then turns a
 * system shape into its SDL system cursor; a caller tries SystemCursorFor first and draws the
 * program's own shapes otherwise.
 */
#include "client/game/cursor_table.h"

namespace VL3D::Game {

CursorTable ClientCursorTable() {
  return {CursorShape::kArrow,        CursorShape::kHand,           CursorShape::kTextBeam,
          CursorShape::kMove,         CursorShape::kSizeNeSw,       CursorShape::kSizeNwSe,
          CursorShape::kSizeWestEast, CursorShape::kSizeNorthSouth, CursorShape::kNone,
          CursorShape::kNone,         CursorShape::kProgram109,     CursorShape::kProgram110};
}

CursorShape CursorForType(const CursorTable& table, int type) {
  // Type -1 or 12 falls outside the table and gives kNone, which SystemCursorFor then refuses.
  if (type < 0 || type >= kCursorTypeCount) return CursorShape::kNone;
  return table[static_cast<std::size_t>(type)];
}

bool SystemCursorFor(CursorShape shape, SDL_SystemCursor& cursor) {
  switch (shape) {
    case CursorShape::kArrow:
      cursor = SDL_SYSTEM_CURSOR_ARROW;
      return true;
    case CursorShape::kHand:
      cursor = SDL_SYSTEM_CURSOR_HAND;
      return true;
    case CursorShape::kTextBeam:
      cursor = SDL_SYSTEM_CURSOR_IBEAM;
      return true;
    case CursorShape::kMove:
      cursor = SDL_SYSTEM_CURSOR_SIZEALL;
      return true;
    case CursorShape::kSizeNeSw:
      cursor = SDL_SYSTEM_CURSOR_SIZENESW;
      return true;
    case CursorShape::kSizeNwSe:
      cursor = SDL_SYSTEM_CURSOR_SIZENWSE;
      return true;
    case CursorShape::kSizeWestEast:
      cursor = SDL_SYSTEM_CURSOR_SIZEWE;
      return true;
    case CursorShape::kSizeNorthSouth:
      cursor = SDL_SYSTEM_CURSOR_SIZENS;
      return true;
    // kNone and the program's shapes land here, leaving cursor untouched.
    default:
      return false;
  }
}

}  // namespace VL3D::Game
