// Words of the control functions: control names, class words, alignment
// words and layout coordinates, checked without a script state.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace VL3D {

// '$' or an ASCII letter, then letters, digits and '_'; 2 characters or more
// and short enough for a window to keep whole (63), so the window's name is
// the global it is published under.
bool IsControlName(std::string_view name);

// Whether a class word (any letter case) makes a control under a parent of
// that name: containers anywhere, plain widgets only below "UIParent".
bool IsCreatableClass(std::string_view classWord, std::string_view parentName);

// "left" 1, "center" 2, "right" 4, "top" 0x10000, "middle" 0x20000,
// "bottom" 0x40000 (any letter case); 0 for anything else.
uint32_t ParseAlignWord(std::string_view word);

struct LayoutCoordinate {
  int32_t value = 0;
  bool percent = false;
};
// A whole number, optionally signed, with an optional trailing '%'.
std::optional<LayoutCoordinate> ParseLayoutCoordinate(std::string_view text);

}  // namespace VL3D
