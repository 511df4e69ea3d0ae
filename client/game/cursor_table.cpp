#include "client/game/cursor_table.h"

namespace VL3D::Game {

CursorTable ClientCursorTable() {
  return {CursorShape::kArrow,        CursorShape::kHand,           CursorShape::kTextBeam,
          CursorShape::kMove,         CursorShape::kSizeNeSw,       CursorShape::kSizeNwSe,
          CursorShape::kSizeWestEast, CursorShape::kSizeNorthSouth, CursorShape::kNone,
          CursorShape::kNone,         CursorShape::kProgram109,     CursorShape::kProgram110};
}

CursorShape CursorForType(const CursorTable& table, int type) {
  if (type < 0 || type >= kCursorTypeCount) return CursorShape::kNone;
  return table[static_cast<std::size_t>(type)];
}

}  // namespace VL3D::Game
