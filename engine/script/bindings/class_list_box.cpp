// List box methods: items, selection, pages, auto selection, item height
// and the selected colour.
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/class_list_rows.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {
namespace {

using UI::CVLListBox;

// Checks slot 1 against the list box's class tag; when the check yields null, each method returns
// nothing.
CVLListBox* Self(lua_State* L) {
  return static_cast<CVLListBox*>(CheckControl(L, 1, UI::kTagListBox));
}

int Clear(lua_State* L) {
  CVLListBox* list = Self(L);
  if (list != nullptr) list->Clear();
  return 0;
}

// A number in slot 2 searches the data words and a string searches the texts; any other kind
// returns nothing.
int FindItem(lua_State* L) {
  CVLListBox* list = Self(L);
  return list != nullptr ? ListMethods::FindItem(L, list) : 0;
}

int GetSelectionItem(lua_State* L) {
  CVLListBox* list = Self(L);
  if (list == nullptr) return 0;
  lua_pushinteger(L, list->Selection());
  return 1;
}

int SetSelectionItem(lua_State* L) {
  ScriptArgs args(L);
  CVLListBox* list = Self(L);
  auto index = args.Int(2);
  if (list == nullptr || !index) return 0;
  list->SetSelectionItem(*index);
  return 0;
}

// PushItemText pushes "" for a bad index, so a valid call always returns one string.
int GetItemText(lua_State* L) {
  ScriptArgs args(L);
  CVLListBox* list = Self(L);
  auto index = args.Int(2);
  if (list == nullptr || !index) return 0;
  ListMethods::PushItemText(L, list, *index);
  return 1;
}

// The word is pushed unsigned, from 0 to 2^32 - 1, so a word stored from -1 reads back as
// 4294967295.
int GetItemData(lua_State* L) {
  ScriptArgs args(L);
  CVLListBox* list = Self(L);
  auto index = args.Int(2);
  if (list == nullptr || !index) return 0;
  ListMethods::PushDataWord(L, list->GetItemData(*index));
  return 1;
}

int GetItemCount(lua_State* L) {
  CVLListBox* list = Self(L);
  if (list == nullptr) return 0;
  lua_pushinteger(L, list->ItemCount());
  return 1;
}

// Only a page in 0 .. count - 1 is taken; a negative one is ignored too.
int ScrollPage(lua_State* L) {
  ScriptArgs args(L);
  CVLListBox* list = Self(L);
  auto page = args.Int(2);
  if (list == nullptr || !page) return 0;
  list->ScrollPage(*page);
  return 0;
}

int GetPageCount(lua_State* L) {
  CVLListBox* list = Self(L);
  if (list == nullptr) return 0;
  lua_pushinteger(L, list->PageCount());
  return 1;
}

int GetAutoSelection(lua_State* L) {
  CVLListBox* list = Self(L);
  if (list == nullptr) return 0;
  return ReturnBoolean(L, list->AutoSelection());
}

// Slot 2 is read by truthiness: nil and false turn auto selection off and any other value turns it
// on. Only a missing slot 2 leaves it unchanged.
int SetAutoSelection(lua_State* L) {
  return ListMethods::SetAutoSelection(L, Self(L));
}

int GetItemHeight(lua_State* L) {
  CVLListBox* list = Self(L);
  if (list == nullptr) return 0;
  lua_pushinteger(L, list->ItemHeight());
  return 1;
}

// Heights below 6 are ignored, and larger ones are capped at 1048576.
int SetItemHeightn(lua_State* L) {
  return ListMethods::SetItemHeight(L, Self(L));
}

// Four numbers a, r, g, b, each a byte over 255, so a byte of 128 reads about 0.502.
int GetSelectedColor(lua_State* L) {
  CVLListBox* list = Self(L);
  if (list == nullptr) return 0;
  return ListMethods::PushColor(L, list->SelectedColor());
}

// Needs slot 5 present. Slots 2 to 5 become the a, r, g, b bytes, and a nil channel counts as 1,
// that is 255.
int SetSelectedColor(lua_State* L) {
  CVLListBox* list = Self(L);
  if (list == nullptr || lua_gettop(L) < 5) return 0;
  list->SetSelectedColor(ListMethods::ReadColorChannels(L));
  return 0;
}

}  // namespace

// Rows in script order; the five item rows bind the shared templates to this file's Self.
const luaL_Reg kListBoxMethods[] = {
    {"InsertItem", Bind<ListMethods::InsertItemOf<Self>>},
    {"AddItem", Bind<ListMethods::AddItemOf<Self>>},
    {"SetItem", Bind<ListMethods::SetItemOf<Self>>},
    {"ExChangeItem", Bind<ListMethods::ExChangeItemOf<Self>>},
    {"DeleteItem", Bind<ListMethods::DeleteItemOf<Self>>},
    {"Clear", Bind<Clear>},
    {"FindItem", Bind<FindItem>},
    {"GetSelectionItem", Bind<GetSelectionItem>},
    {"SetSelectionItem", Bind<SetSelectionItem>},
    {"GetItemText", Bind<GetItemText>},
    {"GetItemData", Bind<GetItemData>},
    {"GetItemCount", Bind<GetItemCount>},
    {"ScrollPage", Bind<ScrollPage>},
    {"GetPageCount", Bind<GetPageCount>},
    {"GetAutoSelection", Bind<GetAutoSelection>},
    {"SetAutoSelection", Bind<SetAutoSelection>},
    {"GetItemHeight", Bind<GetItemHeight>},
    {"SetItemHeightn", Bind<SetItemHeightn>},
    {"GetSelectedColor", Bind<GetSelectedColor>},
    {"SetSelectedColor", Bind<SetSelectedColor>},
    {nullptr, nullptr},
};

}  // namespace VL3D
