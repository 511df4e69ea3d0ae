// The registry names of the control metatables, one per class tag, in the
// order the manager creates them. The first one also serves every tag that
// has no entry (the base window, tool tips, unknown tags). Scripts and
// saved content rely on these exact strings.
#pragma once
#include <lua.hpp>

#include <cstdint>

#include "engine/ui/window/class_tags.h"

namespace VL3D {

struct ControlMetatable {
  uint32_t tag;
  const char* registryName;
};

inline constexpr ControlMetatable kControlMetatables[] = {
    {UI::kTagBase, "M9e9024fcbca519c0ad73b53af08a6cee"},
    {UI::kTagFrame, "M57d5e66575f363039df721c68414110c"},
    {UI::kTagButton, "M679a06dbbe2e4ae38b8493131f96b695"},
    {UI::kTagBoolBox, "M1cfe3b4838d624aac937278e8e6f9770"},
    {UI::kTagDropDownList, "M1c5869d7870fcdb42cb1328a638beab5"},
    {UI::kTagSlider, "M1eee73c5659ff98996686cc0c37614b6e"},
    {UI::kTagTextBox, "Me429316d1e75c4d8732d57fa745abb29"},
    {UI::kTagListBox, "M08be86e81cbbbc7d74ad10c5ec31725c"},
    {UI::kTagScrollBar, "Mc216a036964260338e7199a3258aa5e6"},
    {UI::kTagPlaceHolder, "M90aa68d656f1a60823b94bc22dac3e3e"},
    {UI::kTagProgressBar, "M7a34343619da2072221afb6b5fd6d563"},
    {UI::kTagTextArea, "M753d3aa58ac54dd072d00c8a537b0256"},
    {UI::kTagRichView, "M6f1739ca55f49a1e4a4c9bd9ffafbdee"},
    {UI::kTagRenderToTexture, "M2dce1f9fc2cdbb4af97d73a5fdf336ed"},
    {UI::kTagRenderToScene, "M2e54975aed106f29641175d0ab30be01"},
    {UI::kTagScrollFrame, "Ma7f66addc3770e8327abee37051d08e8"},
};
inline constexpr int kControlMetatableCount = sizeof(kControlMetatables) / sizeof(kControlMetatables[0]);

// The registry name of the metatable for a class tag.
inline const char* ControlMetatableName(uint32_t tag) {
  for (const ControlMetatable& entry : kControlMetatables) {
    if (entry.tag == tag) return entry.registryName;
  }
  return kControlMetatables[0].registryName;
}

}  // namespace VL3D
