// Text box methods: read-only editing, the clipboard, the selection and
// insertion at the caret.
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/text_box/text_box.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {
namespace {

using UI::CVLTextBox;

// Checks argument 1 against the text box tag and casts; null means the check failed.
CVLTextBox* Self(lua_State* L) {
  return static_cast<CVLTextBox*>(CheckControl(L, 1, UI::kTagTextBox));
}

int GetReadOnly(lua_State* L) {
  CVLTextBox* box = Self(L);
  if (box == nullptr) return 0;
  // Returns one boolean, or no values for a failed check.
  return ReturnBoolean(L, box->ReadOnly());
}

int SetReadOnly(lua_State* L) {
  ScriptArgs args(L);
  CVLTextBox* box = Self(L);
  auto on = args.Boolean(2);
  // Read-only state is set on the box itself, while the clipboard and selection operations below
  // go through its Model().
  if (box == nullptr || !on) return 0;
  box->SetReadOnly(*on);
  return 0;
}

int Copy(lua_State* L) {
  // Each clipboard or selection method is a no-op when the check fails and returns no values.
  if (CVLTextBox* box = Self(L)) box->Model().Copy();
  return 0;
}

int Cut(lua_State* L) {
  if (CVLTextBox* box = Self(L)) box->Model().Cut();
  return 0;
}

int Paste(lua_State* L) {
  if (CVLTextBox* box = Self(L)) box->Model().Paste();
  return 0;
}

int SelectAll(lua_State* L) {
  if (CVLTextBox* box = Self(L)) box->Model().SelectAll();
  return 0;
}

int DelSelect(lua_State* L) {
  // The script name DelSelect maps onto the model's DeleteSelection.
  if (CVLTextBox* box = Self(L)) box->Model().DeleteSelection();
  return 0;
}

// Texts reach the UI as zero-terminated strings: the text ends at its first
// zero byte, as SetText's does.
int InsertTextToCursor(lua_State* L) {
  ScriptArgs args(L);
  CVLTextBox* box = Self(L);
  const char* text = args.CString(2);
  if (box == nullptr || text == nullptr) return 0;
  // The bytes go to the model as they are, without the GBK-to-UTF-16 conversion the text area
  // applies.
  box->Model().InsertTextToCursor(text);
  return 0;
}

}  // namespace

const luaL_Reg kTextBoxMethods[] = {
    {"GetReadOnly", Bind<GetReadOnly>},
    {"SetReadOnly", Bind<SetReadOnly>},
    {"Copy", Bind<Copy>},
    {"Cut", Bind<Cut>},
    {"Paste", Bind<Paste>},
    {"SelectAll", Bind<SelectAll>},
    {"DelSelect", Bind<DelSelect>},
    {"InsertTextToCursor", Bind<InsertTextToCursor>},
    {nullptr, nullptr},
};

}  // namespace VL3D
