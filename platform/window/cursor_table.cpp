/*
 * Keeps one owned SDL cursor per type index and frees a cursor when it is replaced, rejected for a
 * bad index, or cleared.
 */
#include "platform/window/cursor_table.h"

#include <SDL2/SDL_events.h>

namespace platform::window {

CursorTable::~CursorTable() {
  Clear();
}

void CursorTable::Clear() {
  for (SDL_Cursor*& cursor : cursors_) {
    if (cursor != nullptr) SDL_FreeCursor(cursor);
    // Nulling the entry lets Clear run again, as the destructor does after an explicit Clear,
    // without freeing the cursor twice.
    cursor = nullptr;
  }
}

bool CursorTable::Set(int32_t type, SDL_Cursor* cursor) {
  if (type < 0 || type >= kSize) {
    if (cursor != nullptr) SDL_FreeCursor(cursor);
    return false;
  }
  if (cursors_[type] != nullptr) SDL_FreeCursor(cursors_[type]);
  cursors_[type] = cursor;
  return true;
}

void CursorTable::Apply(int32_t type) const {
  // A type out of range reads as no cursor, so the pointer is hidden instead of indexing past the
  // array.
  SDL_Cursor* cursor = type >= 0 && type < kSize ? cursors_[type] : nullptr;
  if (cursor == nullptr) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_SetCursor(cursor);
  SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace platform::window
