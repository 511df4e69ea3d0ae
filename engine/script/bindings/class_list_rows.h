// What the list box's and the drop-down list's methods share: texts between
// scripts and items, the selected colour's channels, and the item methods
// over a list box (the drop-down hands its own list box, or none).
//
// Texts are converted whole, by their script length, into strings of the
// converted size: no fixed-size buffer stands between a script and a list.
#pragma once
#include <lua.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/script/bindings/args.h"
#include "engine/ui/widgets/list_box/list_box.h"

namespace VL3D::ListMethods {

// The string in slot i as UTF-16, or false when it is no string.
bool ReadText(const ScriptArgs& args, int i, std::u16string& text);
// Pushes the item's text as ANSI ("" for a bad index or no list).
void PushItemText(lua_State* L, const UI::CVLListBox* list, int32_t index);
// A data word from the number in slot i: truncated and kept to all 32 bits
// (modulo 2^32, so -1 is 0xFFFFFFFF); nothing for NaN, infinities or a
// value of another kind.
std::optional<uint32_t> ReadDataWord(const ScriptArgs& args, int i);
// Pushes a data word as the unsigned number it holds (0 .. 2^32 - 1).
void PushDataWord(lua_State* L, uint32_t word);

// Pushes a, r, g, b of the colour, each byte / 255; returns 4.
int PushColor(lua_State* L, uint32_t color);
// The colour from channels a, r, g, b in slots 2..5, each 0..1 (nil is 1),
// read with the script library's optional-number check: a channel of another
// kind raises a script error.
uint32_t ReadColorChannels(lua_State* L);

// The item methods on a list box; null lists do nothing and answer nothing.
int InsertItem(lua_State* L, UI::CVLListBox* list);
int AddItem(lua_State* L, UI::CVLListBox* list);
int SetItem(lua_State* L, UI::CVLListBox* list);
int ExChangeItem(lua_State* L, UI::CVLListBox* list);
int DeleteItem(lua_State* L, UI::CVLListBox* list);
// -1 without a match (or an empty text); a number searches the data words.
int FindItem(lua_State* L, const UI::CVLListBox* list);
int SetAutoSelection(lua_State* L, UI::CVLListBox* list);
// Heights below 6 are ignored.
int SetItemHeight(lua_State* L, UI::CVLListBox* list);

inline constexpr int32_t kMinItemHeight = 6;

// The item methods above as bindings over the list a class hands: the list
// box itself, or the drop-down's own list (null without one).
template <UI::CVLListBox* (*List)(lua_State*)>
int InsertItemOf(lua_State* L) {
  return InsertItem(L, List(L));
}

template <UI::CVLListBox* (*List)(lua_State*)>
int AddItemOf(lua_State* L) {
  return AddItem(L, List(L));
}

template <UI::CVLListBox* (*List)(lua_State*)>
int SetItemOf(lua_State* L) {
  return SetItem(L, List(L));
}

template <UI::CVLListBox* (*List)(lua_State*)>
int ExChangeItemOf(lua_State* L) {
  return ExChangeItem(L, List(L));
}

template <UI::CVLListBox* (*List)(lua_State*)>
int DeleteItemOf(lua_State* L) {
  return DeleteItem(L, List(L));
}

}  // namespace VL3D::ListMethods
