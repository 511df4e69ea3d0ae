/*
 * Maps layout element names to window classes and reads the attributes of those classes.
 * FindWidgetClass looks an element name up case-insensitively in kWidgetClasses; the matched row
 * gives the constructor, the class's attribute reader, whether it reads like a frame, and an
 * optional finisher for child elements. Several rows share code: "tooltip" builds a rich view with
 * the rich view reader and the tool-tip flag, and "rendertoscene" and "frame" both use the frame
 * reader. Each reader here first checks the window's class and returns false when the window is
 * not of it or the name is not its own, so false means the attribute was not taken.
 */
#include "engine/ui/layout/widget_factory.h"

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ui/frame/frame.h"
#include "engine/ui/layout/layout_host.h"
#include "engine/ui/layout/word_tables.h"
#include "engine/ui/widgets/drop_down/drop_down.h"
#include "engine/ui/widgets/list_box/list_box.h"
#include "engine/ui/widgets/render_to_scene/render_to_scene.h"
#include "engine/ui/widgets/render_to_texture/render_to_texture.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/widgets/scroll_frame/scroll_frame.h"
#include "engine/ui/widgets/simple/bool_box.h"
#include "engine/ui/widgets/simple/button.h"
#include "engine/ui/widgets/simple/progress_bar.h"
#include "engine/ui/widgets/simple/slider.h"
#include "engine/ui/widgets/text_area/text_area.h"
#include "engine/ui/widgets/text_box/text_box.h"
#include "engine/ui/window/window.h"
#include "platform/text/codepage.h"

namespace VL3D::UI {

// rich_view_reader.cpp
bool ReadRichViewAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
// list_readers.cpp
bool ReadListBoxAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
bool ReadDropDownAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
void FinishListBox(CVLWnd& window, const TiXmlElement* element, bool styleMode);
void FinishDropDown(CVLWnd& window, const TiXmlElement* element, bool styleMode);
bool ReadScrollFrameAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
bool ReadTextAreaAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
namespace {

// Each row's create is this template for its class; the window is built with the host and returned
// as a raw pointer.
template <typename Window>
CVLWnd* Create(CVLUiHost* host) {
  return new Window(host);
}

// Declared ahead so the table can name them; the definitions follow it.
bool ReadBoolBoxAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
bool ReadSliderAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
bool ReadScrollBarAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
bool ReadProgressBarAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
bool ReadTextBoxAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);

// Rows are added here as the widget classes arrive ("button", "slider",
// "textbox", ...), each with its reader of the class's own attributes.
constexpr WidgetClass kWidgetClasses[] = {
    {"frame", Create<CVLFrame>, ReadFrameAttribute, true},
    {"button", Create<CVLButton>, nullptr, false},
    {"boolbox", Create<CVLBoolBox>, ReadBoolBoxAttribute, false},
    {"slider", Create<CVLSlider>, ReadSliderAttribute, false},
    {"scrollbar", Create<CVLScrollBar>, ReadScrollBarAttribute, false},
    {"placeholder", Create<CVLPlaceHolder>, nullptr, false},
    {"richview", Create<CVLRichView>, ReadRichViewAttribute, false},
    {"textarea", Create<CVLTextArea>, ReadTextAreaAttribute, false},
    {"textbox", Create<CVLTextBox>, ReadTextBoxAttribute, false},
    {"progressbar", Create<CVLProgressBar>, ReadProgressBarAttribute, false},
    {"listbox", Create<CVLListBox>, ReadListBoxAttribute, false, FinishListBox},
    {"dropdownlist", Create<CVLDropDownList>, ReadDropDownAttribute, false, FinishDropDown},
    {"scrollframe", Create<CVLScrollFrame>, ReadScrollFrameAttribute, true},
    {"rendertotexture", Create<CVLRenderToTexture>, nullptr, false},
    {"rendertoscene", Create<CVLRenderToScene>, ReadFrameAttribute, true},
    {"tooltip", Create<CVLRichView>, ReadRichViewAttribute, false, nullptr, true},
};

// Text with no number gives 0 from strtof, and a NaN is turned into 0 too, so fades and alpha
// never take it.
float ParseFloat(const char* text) {
  float value = std::strtof(text, nullptr);
  return value == value ? value : 0.0f;  // NaN reads as 0
}

// Neither argument may be null, since both go straight to strcasecmp.
bool Is(const char* name, const char* word) {
  return strcasecmp(name, word) == 0;
}

bool ReadBoolBoxAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost&) {
  auto* box = dynamic_cast<CVLBoolBox*>(&window);
  if (box == nullptr) return false;
  // "check" and "autocheck" are on only for "true"; "group" is read as a number.
  if (Is(name, "check")) {
    box->SetCheckedFlag(IsTrueWord(value));
  } else if (Is(name, "group")) {
    box->SetGroup(ParseLayoutInt(value));
  } else if (Is(name, "autocheck")) {
    box->SetAutoCheck(IsTrueWord(value));
  } else {
    return false;
  }
  return true;
}

// The password character is the first unit of the text (none when empty).
bool ReadTextBoxAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost&) {
  auto* box = dynamic_cast<CVLTextBox*>(&window);
  if (box == nullptr) return false;
  if (Is(name, "readonly")) {
    box->SetReadOnly(IsTrueWord(value));
  } else if (Is(name, "passwordchar")) {
    // A character outside the basic plane gives only its first surrogate unit.
    const std::u16string units = platform::text::GbkToUtf16(value);
    box->SetPasswordChar(units.empty() ? 0 : units[0]);
  } else {
    return false;
  }
  return true;
}

int32_t Magnitude(int32_t value) {
  // Like std::abs, but INT32_MIN maps to INT32_MAX, where negating would overflow.
  return value == INT32_MIN ? INT32_MAX : (value < 0 ? -value : value);
}

// "pos", "min" and "max" are stored as given, in any order.
bool ReadRangeAttribute(ValueRange& range, const char* name, const char* value) {
  // No order between the three is enforced: a minimum above the maximum is stored as it is.
  if (Is(name, "pos")) {
    range.position = ParseLayoutInt(value);
  } else if (Is(name, "min")) {
    range.minimum = ParseLayoutInt(value);
  } else if (Is(name, "max")) {
    range.maximum = ParseLayoutInt(value);
  } else {
    return false;
  }
  return true;
}

bool ReadSliderAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost&) {
  auto* slider = dynamic_cast<CVLSlider*>(&window);
  if (slider == nullptr) return false;
  // Range names are tried first, so "pos", "min" and "max" never reach the orientation check.
  if (ReadRangeAttribute(slider->MutableRange(), name, value)) return true;
  if (!Is(name, "orientation")) return false;
  // Only "vertical", in any case, gives 1; any other word, "horizontal" included, gives 0.
  slider->SetOrientation(Is(value, "vertical") ? 1 : 0);
  return true;
}

bool ReadScrollBarAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost&) {
  auto* bar = dynamic_cast<CVLScrollBar*>(&window);
  if (bar == nullptr) return false;
  // Negative values count by magnitude: "-8" sets a step of 8.
  if (Is(name, "cboffset")) {
    bar->Model().SetStep(Magnitude(ParseLayoutInt(value)));
  } else if (Is(name, "buttoncentersize")) {
    bar->SetCentreSize(Magnitude(ParseLayoutInt(value)));
  } else {
    return false;
  }
  return true;
}

bool ReadProgressBarAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost&) {
  auto* bar = dynamic_cast<CVLProgressBar*>(&window);
  if (bar == nullptr) return false;
  // As with the slider, the range names are tried before "drawwholefg".
  if (ReadRangeAttribute(bar->MutableRange(), name, value)) return true;
  if (!Is(name, "drawwholefg")) return false;
  bar->SetDrawWholeForeground(IsTrueWord(value));
  return true;
}

}  // namespace

// A linear search; no two rows share an element name, so row order does not change the result. A
// null name gives null.
const WidgetClass* FindWidgetClass(const char* element) {
  if (element == nullptr) return nullptr;
  for (const WidgetClass& entry : kWidgetClasses) {
    if (Is(element, entry.element)) return &entry;
  }
  return nullptr;
}

bool ReadCommonAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host) {
  // A style that is not found, or that names this window itself, is ignored, yet the attribute
  // still counts as read.
  if (Is(name, "style")) {
    CVLWnd* style = host.FindStyle(value);
    if (style != nullptr && style != &window) window.CopyStyle(style);
  } else if (Is(name, "align") || Is(name, "valign")) {
    window.SetAlign(ParseAlignName(value));
  } else if (Is(name, "default")) {
    window.SetDefault(IsTrueWord(value));
  } else if (Is(name, "visibled")) {
    window.SetVisibleFlag(IsTrueWord(value));
  } else if (Is(name, "enabled")) {
    window.SetEnabled(IsTrueWord(value));
  } else if (Is(name, "cursor")) {
    window.SetCursorType(ParseCursorName(value));
  } else if (Is(name, "fadein")) {
    // Each fade keeps the other time as it stands, so "fadein" and "fadeout" may come in either
    // order.
    window.SetFade(ParseFloat(value), window.FadeOutTime());
  } else if (Is(name, "fadeout")) {
    window.SetFade(window.FadeInTime(), ParseFloat(value));
  } else if (Is(name, "alpha")) {
    window.SetTargetAlpha(ParseFloat(value));
  } else if (Is(name, "autofocus")) {
    // Anything but "false", even an empty or odd value, turns autofocus on, the reverse of the
    // "true"-only flags above.
    window.SetAutoFocus(!IsFalseWord(value));
  } else if (Is(name, "gid")) {
    window.SetPage(ParseLayoutInt(value));
  } else if (Is(name, "pressoffset")) {
    window.SetPressedOffset(ParseLayoutInt(value));
  } else {
    return false;
  }
  return true;
}

// Works for any window whose AsFrame gives a frame, whatever row created it.
bool ReadFrameAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost&) {
  CVLFrame* frame = window.AsFrame();
  if (frame == nullptr) return false;
  if (Is(name, "movable")) {
    frame->SetMovable(IsTrueWord(value));
  } else if (Is(name, "closed")) {
    // Like autofocus, "closed" is on for everything except "false".
    frame->SetClosed(!IsFalseWord(value));
  } else if (Is(name, "minwidth")) {
    // Each minimum keeps the other's current value, so the two may come in either order.
    frame->SetMinSize(ParseLayoutInt(value), frame->MinHeight());
  } else if (Is(name, "minheight")) {
    frame->SetMinSize(frame->MinWidth(), ParseLayoutInt(value));
  } else if (Is(name, "minborder")) {
    frame->SetSizeMargin(ParseLayoutInt(value));
  } else {
    return false;
  }
  return true;
}

}  // namespace VL3D::UI
