// Class tags of the UI windows: four-character codes whose first character
// is '@', stored as the integer whose big-endian bytes spell the code. The
// tag selects a window's script metatable; layout files name the classes by
// the type names of kClassTagTable.
#pragma once
#include <cstdint>

namespace VL3D::UI {

constexpr uint32_t MakeClassTag(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) | static_cast<uint8_t>(code[3]);
}

inline constexpr uint32_t kTagBase = MakeClassTag("@BAS");
inline constexpr uint32_t kTagFrame = MakeClassTag("@FRM");
inline constexpr uint32_t kTagButton = MakeClassTag("@BTN");
inline constexpr uint32_t kTagBoolBox = MakeClassTag("@BOL");
inline constexpr uint32_t kTagDropDownList = MakeClassTag("@DDL");
inline constexpr uint32_t kTagSlider = MakeClassTag("@SLD");
inline constexpr uint32_t kTagTextBox = MakeClassTag("@EDT");
inline constexpr uint32_t kTagListBox = MakeClassTag("@LST");
inline constexpr uint32_t kTagScrollBar = MakeClassTag("@SCB");
inline constexpr uint32_t kTagPlaceHolder = MakeClassTag("@PLH");
inline constexpr uint32_t kTagProgressBar = MakeClassTag("@PRG");
inline constexpr uint32_t kTagTextArea = MakeClassTag("@TBA");
inline constexpr uint32_t kTagRichView = MakeClassTag("@RHV");
inline constexpr uint32_t kTagRenderToTexture = MakeClassTag("@R2T");
inline constexpr uint32_t kTagToolTip = MakeClassTag("@TTP");  // listed only: no window carries it
inline constexpr uint32_t kTagRenderToScene = MakeClassTag("@R2S");
inline constexpr uint32_t kTagScrollFrame = MakeClassTag("@SCF");

struct ClassTagName {
  uint32_t tag;
  const char* typeName;
};

// In the order of the class list; layout files use the type names.
inline constexpr ClassTagName kClassTagTable[] = {
    {kTagBase, "base"},
    {kTagFrame, "frame"},
    {kTagButton, "button"},
    {kTagBoolBox, "boolbox"},
    {kTagDropDownList, "dropdownlist"},
    {kTagSlider, "slider"},
    {kTagTextBox, "textbox"},
    {kTagListBox, "listbox"},
    {kTagScrollBar, "scrollbar"},
    {kTagPlaceHolder, "placeholder"},
    {kTagProgressBar, "progressbar"},
    {kTagTextArea, "textarea"},
    {kTagRichView, "richview"},
    {kTagRenderToTexture, "rendertotexture"},
    {kTagToolTip, "tooltip"},
    {kTagRenderToScene, "rendertoscene"},
    {kTagScrollFrame, "scrollframe"},
};

// Frames, render-to-scene views and scroll frames hold children.
constexpr bool IsContainerTag(uint32_t tag) {
  return tag == kTagFrame || tag == kTagRenderToScene || tag == kTagScrollFrame;
}

}  // namespace VL3D::UI
