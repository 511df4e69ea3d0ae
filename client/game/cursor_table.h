// The cursors the UI selects by type number: system shapes and two of the
// program's own. The main window shows the cursor of the current type.
#pragma once
#include <SDL2/SDL_mouse.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace VL3D::Game {

enum class CursorShape : uint8_t {
  kNone,  // an unused type number
  kArrow,
  kHand,
  kTextBeam,
  kMove,          // four-way
  kSizeNeSw,      // north-east / south-west
  kSizeNwSe,      // north-west / south-east
  kSizeWestEast,  // west / east
  kSizeNorthSouth,
  kProgram109,  // the program's own cursors
  kProgram110,
};

inline constexpr int kCursorTypeCount = 12;
using CursorTable = std::array<CursorShape, kCursorTypeCount>;

// Types 0 to 7 are system shapes, 10 and 11 the program's cursors, 8 and 9 unused.
CursorTable ClientCursorTable();

// The shape of a cursor type; kNone for a type outside the table.
CursorShape CursorForType(const CursorTable& table, int type);

// The system cursor of a system shape; false for the program's own shapes
// and kNone.
bool SystemCursorFor(CursorShape shape, SDL_SystemCursor& cursor);

}  // namespace VL3D::Game
