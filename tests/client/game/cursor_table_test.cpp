#include "client/game/cursor_table.h"

#include <gtest/gtest.h>

using namespace VL3D::Game;

TEST(CursorTable, TypesSelectSystemShapesAndTheProgramsOwn) {
  const CursorTable table = ClientCursorTable();
  const SDL_SystemCursor system[] = {SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_HAND,
                                     SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_SIZEALL,
                                     SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENWSE,
                                     SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_SIZENS};
  for (int type = 0; type < 8; ++type) {
    SDL_SystemCursor cursor;
    ASSERT_TRUE(SystemCursorFor(CursorForType(table, type), cursor)) << type;
    EXPECT_EQ(cursor, system[type]) << type;
  }
  EXPECT_EQ(CursorForType(table, 10), CursorShape::kProgram109);
  EXPECT_EQ(CursorForType(table, 11), CursorShape::kProgram110);
  for (int type : {-1, 8, 9, 10, 11, 12}) {
    SDL_SystemCursor cursor;
    EXPECT_FALSE(SystemCursorFor(CursorForType(table, type), cursor)) << type;
  }
}
