// The window's cursors by type (the index the UI selects): each entry is a
// cursor made by the window's thread, or none, which shows no cursor. The
// table owns its cursors. Window thread only.
#pragma once
#include <SDL2/SDL_mouse.h>

#include <array>
#include <cstdint>

namespace platform::window {

class CursorTable {
 public:
  static constexpr int32_t kSize = 16;

  CursorTable() = default;
  CursorTable(const CursorTable&) = delete;
  CursorTable& operator=(const CursorTable&) = delete;
  ~CursorTable();

  // Takes the cursor (null clears the entry). False for an index out of range
  // (the cursor is then freed).
  bool Set(int32_t type, SDL_Cursor* cursor);
  // Frees every cursor (before the video system is shut down).
  void Clear();
  // Shows the cursor of the type; a type without one (or out of range) hides it.
  void Apply(int32_t type) const;

 private:
  std::array<SDL_Cursor*, kSize> cursors_{};
};

}  // namespace platform::window
