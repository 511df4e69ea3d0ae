// Which method table each control class has. A class adds its row here when
// its table arrives; the rows are kept one per paragraph so that classes
// landing together do not touch the same lines.
#include "engine/script/bindings/control_methods.h"

#include "engine/ui/window/class_tags.h"

namespace VL3D {

// A class switches its row on (removes the comment marks) when its table
// is defined.
const ControlClassTable kControlClassTables[] = {
    {UI::kTagFrame, kFrameMethods},

    {UI::kTagBoolBox, kBoolBoxMethods},

    {UI::kTagDropDownList, kDropDownListMethods},

    {UI::kTagSlider, kSliderMethods},

    {UI::kTagTextBox, kTextBoxMethods},

    {UI::kTagListBox, kListBoxMethods},

    {UI::kTagScrollBar, kScrollBarMethods},

    {UI::kTagProgressBar, kProgressBarMethods},

    {UI::kTagTextArea, kTextAreaMethods},

    {UI::kTagRichView, kRichViewMethods},

    {UI::kTagRenderToTexture, kRenderToTextureMethods},

    {UI::kTagRenderToScene, kRenderToSceneMethods},

    {UI::kTagScrollFrame, kScrollFrameMethods},

    // The row every table ends with; classes go above it.
    {0, nullptr},
};

const int kControlClassTableCount = sizeof(kControlClassTables) / sizeof(kControlClassTables[0]) - 1;

const luaL_Reg* ControlClassMethods(uint32_t tag) {
  for (int i = 0; i < kControlClassTableCount; ++i) {
    if (kControlClassTables[i].tag == tag) return kControlClassTables[i].methods;
  }
  return nullptr;
}

}  // namespace VL3D
