/*
 * Implements the helpers the list box and drop-down bindings share. Texts cross between scripts
 * and items through the platform's GBK and UTF-16 conversions, data words travel as unsigned
 * 32-bit numbers, and colours travel as four channel fractions packed a, r, g, b from the high
 * byte down. The item setters read every argument first and act only when the list is non-null and
 * each argument has the right kind; they return no results either way.
 */
#include "engine/script/bindings/class_list_rows.h"

#include <algorithm>
#include <cmath>

#include "platform/text/codepage.h"

namespace VL3D::ListMethods {
namespace {

// Maps 0..1 to a byte by truncation: 0.5 gives 127, and 1.0 or more gives 255, while NaN, zero and
// negative values give 0.
uint32_t ChannelByte(double channel) {
  if (!(channel > 0.0)) return 0;  // NaN and below
  if (channel >= 1.0) return 255;
  return static_cast<uint32_t>(channel * 255.0);
}

}  // namespace

bool ReadText(const ScriptArgs& args, int i, std::u16string& text) {
  auto value = args.String(i);
  if (!value) return false;
  text = platform::text::GbkToUtf16(*value);
  return true;
}

void PushItemText(lua_State* L, const UI::CVLListBox* list, int32_t index) {
  const UI::CVLTextBuffer* text = list != nullptr ? list->GetItemText(index) : nullptr;
  if (text == nullptr) {
    lua_pushstring(L, "");
    return;
  }
  const std::string ansi = platform::text::Utf16ToGbk(text->View());
  lua_pushlstring(L, ansi.data(), ansi.size());
}

std::optional<uint32_t> ReadDataWord(const ScriptArgs& args, int i) {
  return args.Bits(i);
}

void PushDataWord(lua_State* L, uint32_t word) {
  lua_pushnumber(L, static_cast<lua_Number>(word));
}

int PushColor(lua_State* L, uint32_t color) {
  // Reads the bytes from the high end, so 0xFF804000 pushes 1.0, about 0.502, about 0.251 and 0.0.
  for (int shift : {24, 16, 8, 0}) lua_pushnumber(L, ((color >> shift) & 0xFF) / 255.0);
  return 4;
}

uint32_t ReadColorChannels(lua_State* L) {
  uint32_t color = 0;
  // Each channel shifts the earlier ones up a byte, so slot 2 ends in the top byte and slot 5 in
  // the low byte; channels 1, 0.5, 0, 1 give 0xFF7F00FF.
  for (int i = 2; i <= 5; ++i) color = (color << 8) | ChannelByte(luaL_optnumber(L, i, 1.0));
  return color;
}

int InsertItem(lua_State* L, UI::CVLListBox* list) {
  ScriptArgs args(L);
  auto index = args.Int(2);
  std::u16string text;
  auto data = ReadDataWord(args, 4);
  // The || chain stops at the first failure, so the text is converted only once the list and the
  // index are good; unlike AddItem, a data word in slot 4 is required here.
  if (list == nullptr || !index || !ReadText(args, 3, text) || !data) return 0;
  list->InsertItem(*index, text.c_str(), *data);
  return 0;
}

int AddItem(lua_State* L, UI::CVLListBox* list) {
  ScriptArgs args(L);
  std::u16string text;
  if (list == nullptr || !ReadText(args, 2, text)) return 0;
  uint32_t data = 0;
  // The data word is optional: when absent it is 0, and when present it must read as a valid
  // number or the call does nothing.
  if (args.Has(3)) {
    auto value = ReadDataWord(args, 3);
    if (!value) return 0;
    data = *value;
  }
  list->AddItem(text.c_str(), data);
  return 0;
}

int SetItem(lua_State* L, UI::CVLListBox* list) {
  ScriptArgs args(L);
  auto index = args.Int(2);
  std::u16string text;
  auto data = ReadDataWord(args, 4);
  // Same order of checks as InsertItem: the index, then the text in slot 3, then a required data
  // word in slot 4.
  if (list == nullptr || !index || !ReadText(args, 3, text) || !data) return 0;
  list->SetItem(*index, text.c_str(), *data);
  return 0;
}

int ExChangeItem(lua_State* L, UI::CVLListBox* list) {
  ScriptArgs args(L);
  auto first = args.Int(2);
  auto second = args.Int(3);
  if (list == nullptr || !first || !second) return 0;
  list->ExChangeItem(*first, *second);
  return 0;
}

int DeleteItem(lua_State* L, UI::CVLListBox* list) {
  ScriptArgs args(L);
  auto index = args.Int(2);
  if (list == nullptr || !index) return 0;
  list->DeleteItem(*index);
  return 0;
}

int FindItem(lua_State* L, const UI::CVLListBox* list) {
  ScriptArgs args(L);
  if (!args.Has(2)) return 0;
  // A number key searches the data words, and the answer is -1 when there is no list; any kind
  // other than number or string returns nothing.
  if (lua_type(L, 2) == LUA_TNUMBER) {
    auto data = ReadDataWord(args, 2);
    if (!data) return 0;
    lua_pushinteger(L, list != nullptr ? list->FindItem(*data) : -1);
    return 1;
  }
  std::u16string text;
  if (lua_type(L, 2) != LUA_TSTRING || !ReadText(args, 2, text)) return 0;
  // An empty text skips the search and answers -1.
  lua_pushinteger(L, list != nullptr && !text.empty() ? list->FindItem(std::u16string_view(text)) : -1);
  return 1;
}

int SetAutoSelection(lua_State* L, UI::CVLListBox* list) {
  if (list == nullptr || lua_gettop(L) < 2) return 0;
  list->SetAutoSelection(lua_toboolean(L, 2) != 0);
  return 0;
}

int SetItemHeight(lua_State* L, UI::CVLListBox* list) {
  ScriptArgs args(L);
  auto height = args.Int(2);
  if (list == nullptr || !height || *height < kMinItemHeight) return 0;
  // Requests below 6 were rejected above; larger ones are capped, so anything over 1048576 stores
  // 1048576.
  list->SetItemHeight(std::min(*height, 1 << 20));
  return 0;
}

}  // namespace VL3D::ListMethods
