// Drop-down list methods: the list box's item methods on the drop-down's own
// list (nothing without one, and fixed answers from the getters), its
// selection with the drop-down's own "onselchange", read-only editing and
// the pop-up.
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/class_list_rows.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/drop_down/drop_down.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {
namespace {

using UI::CVLDropDownList;
using UI::CVLListBox;

// Checks slot 1 against the drop-down list's class tag; when the check yields null, each method
// returns nothing.
CVLDropDownList* Self(lua_State* L) {
  return static_cast<CVLDropDownList*>(CheckControl(L, 1, UI::kTagDropDownList));
}

// Yields null both for a null drop-down and for one without a list, so the shared list helpers
// handle a single null case.
CVLListBox* ListOf(CVLDropDownList* drop) {
  return drop != nullptr ? drop->List() : nullptr;
}

// Has the shape the ListMethods item templates take, a function from the state to a list box; the
// InsertItem to DeleteItem rows use it.
CVLListBox* SelfList(lua_State* L) {
  return ListOf(Self(L));
}

// Pushes one integer and returns the result count 1.
int PushInteger(lua_State* L, int32_t value) {
  lua_pushinteger(L, value);
  return 1;
}

// Clears through the drop-down itself rather than its list.
int Clear(lua_State* L) {
  CVLDropDownList* drop = Self(L);
  if (drop != nullptr) drop->Clear();
  return 0;
}

// Without a list, ListMethods::FindItem still answers -1 to a well-formed key.
int FindItem(lua_State* L) {
  CVLDropDownList* drop = Self(L);
  return drop != nullptr ? ListMethods::FindItem(L, drop->List()) : 0;
}

// Answers -1 rather than nothing when there is no list, so a valid drop-down always yields one
// integer.
int GetSelectionItem(lua_State* L) {
  CVLDropDownList* drop = Self(L);
  if (drop == nullptr) return 0;
  return PushInteger(L, drop->List() != nullptr ? drop->List()->Selection() : -1);
}

// The selection is set through the drop-down, not its list, which is how its own "onselchange" is
// involved.
int SetSelectionItem(lua_State* L) {
  ScriptArgs args(L);
  CVLDropDownList* drop = Self(L);
  auto index = args.Int(2);
  if (drop == nullptr || !index) return 0;
  drop->SetSelectionItem(*index);
  return 0;
}

// Returns 1 because PushItemText pushes "" for a bad index or a missing list, so exactly one value
// is always on the stack.
int GetItemText(lua_State* L) {
  ScriptArgs args(L);
  CVLDropDownList* drop = Self(L);
  auto index = args.Int(2);
  if (drop == nullptr || !index) return 0;
  ListMethods::PushItemText(L, drop->List(), *index);
  return 1;
}

// Without a list this pushes the integer -1; with a list the word comes back unsigned, so a word
// of 0xFFFFFFFF reads 4294967295.
int GetItemData(lua_State* L) {
  ScriptArgs args(L);
  CVLDropDownList* drop = Self(L);
  auto index = args.Int(2);
  if (drop == nullptr || !index) return 0;
  const CVLListBox* list = drop->List();
  if (list == nullptr) return PushInteger(L, -1);
  ListMethods::PushDataWord(L, list->GetItemData(*index));
  return 1;
}

// Answers 0 items when there is no list.
int GetItemCount(lua_State* L) {
  CVLDropDownList* drop = Self(L);
  if (drop == nullptr) return 0;
  return PushInteger(L, drop->List() != nullptr ? drop->List()->ItemCount() : 0);
}

int GetReadOnly(lua_State* L) {
  CVLDropDownList* drop = Self(L);
  if (drop == nullptr) return 0;
  return ReturnBoolean(L, drop->ReadOnly());
}

int SetReadOnly(lua_State* L) {
  ScriptArgs args(L);
  CVLDropDownList* drop = Self(L);
  auto on = args.Boolean(2);
  if (drop == nullptr || !on) return 0;
  drop->SetReadOnly(*on);
  return 0;
}

// Answers false when there is no list.
int GetAutoSelection(lua_State* L) {
  CVLDropDownList* drop = Self(L);
  if (drop == nullptr) return 0;
  return ReturnBoolean(L, drop->List() != nullptr && drop->List()->AutoSelection());
}

// ListOf folds a null drop-down and a missing list into one null, which the shared setter ignores.
int SetAutoSelection(lua_State* L) {
  return ListMethods::SetAutoSelection(L, ListOf(Self(L)));
}

int GetItemHeight(lua_State* L) {
  CVLDropDownList* drop = Self(L);
  if (drop == nullptr) return 0;
  return PushInteger(L, drop->List() != nullptr ? drop->List()->ItemHeight() : 0);
}

// The shared setter checks the height and stores it on the list (below 6 ignored, capped at
// 1048576). The drop-down then copies back the list's resulting height, so an ignored request
// resends the unchanged height.
int SetItemHeightn(lua_State* L) {
  CVLDropDownList* drop = Self(L);
  ListMethods::SetItemHeight(L, ListOf(drop));
  if (drop != nullptr && drop->List() != nullptr) drop->SetItemHeight(drop->List()->ItemHeight());
  return 0;
}

// Without a list it pushes four channels of 0.
int GetSelectedColor(lua_State* L) {
  CVLDropDownList* drop = Self(L);
  if (drop == nullptr) return 0;
  return ListMethods::PushColor(L, drop->List() != nullptr ? drop->List()->SelectedColor() : 0);
}

// Needs slots up to 5 (self plus four channels), otherwise nothing changes. The channels are read
// even without a list, so a channel of the wrong kind still raises a script error.
int SetSelectedColor(lua_State* L) {
  CVLDropDownList* drop = Self(L);
  if (drop == nullptr || lua_gettop(L) < 5) return 0;
  const uint32_t color = ListMethods::ReadColorChannels(L);
  if (CVLListBox* list = drop->List()) list->SetSelectedColor(color);
  return 0;
}

// Slot 2 must be a boolean, which is handed to the drop-down's PopupList unchanged.
int PopupList(lua_State* L) {
  ScriptArgs args(L);
  CVLDropDownList* drop = Self(L);
  auto open = args.Boolean(2);
  if (drop == nullptr || !open) return 0;
  drop->PopupList(*open);
  return 0;
}

}  // namespace

// The item rows reuse the list box's templates over SelfList; the getters and the selection rows
// are this file's own.
const luaL_Reg kDropDownListMethods[] = {
    {"InsertItem", Bind<ListMethods::InsertItemOf<SelfList>>},
    {"AddItem", Bind<ListMethods::AddItemOf<SelfList>>},
    {"SetItem", Bind<ListMethods::SetItemOf<SelfList>>},
    {"ExChangeItem", Bind<ListMethods::ExChangeItemOf<SelfList>>},
    {"DeleteItem", Bind<ListMethods::DeleteItemOf<SelfList>>},
    {"Clear", Bind<Clear>},
    {"FindItem", Bind<FindItem>},
    {"GetSelectionItem", Bind<GetSelectionItem>},
    {"SetSelectionItem", Bind<SetSelectionItem>},
    {"GetItemText", Bind<GetItemText>},
    {"GetItemData", Bind<GetItemData>},
    {"GetItemCount", Bind<GetItemCount>},
    {"GetReadOnly", Bind<GetReadOnly>},
    {"SetReadOnly", Bind<SetReadOnly>},
    {"GetAutoSelection", Bind<GetAutoSelection>},
    {"SetAutoSelection", Bind<SetAutoSelection>},
    {"GetItemHeight", Bind<GetItemHeight>},
    {"SetItemHeightn", Bind<SetItemHeightn>},
    {"GetSelectedColor", Bind<GetSelectedColor>},
    {"SetSelectedColor", Bind<SetSelectedColor>},
    {"PopupList", Bind<PopupList>},
    {nullptr, nullptr},
};

}  // namespace VL3D
