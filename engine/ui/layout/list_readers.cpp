// The list box's, drop-down list's and scroll frame's own layout attributes
// and the lists' "items" element.
#include <strings.h>
#include <tinyxml.h>

#include <string>

#include "engine/camera/color.h"
#include "engine/ui/layout/layout_host.h"
#include "engine/ui/layout/widget_factory.h"
#include "engine/ui/layout/word_tables.h"
#include "engine/ui/widgets/drop_down/drop_down.h"
#include "engine/ui/widgets/list_box/list_box.h"
#include "engine/ui/widgets/scroll_frame/scroll_frame.h"
#include "engine/ui/widgets/text_area/text_area.h"
#include "platform/text/codepage.h"

namespace VL3D::UI {
namespace {

// Case-insensitive comparison; neither argument may be null, since both go straight to strcasecmp.
bool Is(const char* name, const char* word) {
  return strcasecmp(name, word) == 0;
}

// Each "item" child of "items" (outside style sheets) hands its text and
// data word to add.
template <typename Add>
void ReadItems(const TiXmlElement* element, bool styleMode, Add add) {
  // Style sheets give no items. Every "items" child is read, not only the first, so the items of
  // several "items" elements join in document order.
  if (styleMode || element == nullptr) return;
  for (const TiXmlElement* items = element->FirstChildElement(); items != nullptr;
       items = items->NextSiblingElement()) {
    if (!Is(items->Value(), "items")) continue;
    for (const TiXmlElement* item = items->FirstChildElement(); item != nullptr;
         item = item->NextSiblingElement()) {
      if (!Is(item->Value(), "item")) continue;
      // A missing text becomes an empty string and a missing "data" becomes 0; a negative data
      // such as "-1" wraps through the uint32_t cast to 0xFFFFFFFF.
      const char* text = item->GetText();
      const char* data = item->Attribute("data");
      add(platform::text::GbkToUtf16(text != nullptr ? text : ""),
          static_cast<uint32_t>(data != nullptr ? ParseLayoutInt(data) : 0));
    }
  }
}

}  // namespace

// Returns false for a window that is not a list box or for a name not listed here, so the caller
// can tell the attribute was not taken.
bool ReadListBoxAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost&) {
  auto* list = dynamic_cast<CVLListBox*>(&window);
  if (list == nullptr) return false;
  if (Is(name, "itemheight")) {
    list->SetItemHeight(ParseLayoutInt(value));
  } else if (Is(name, "autoselection")) {
    list->SetAutoSelection(IsTrueWord(value));
  } else if (Is(name, "selectedmargin")) {
    list->SetSelectedMargin(IsTrueWord(value));
  } else if (Is(name, "scrollbarstyle")) {
    list->SetScrollBarStyle(value);
  } else {
    return false;
  }
  return true;
}

// Same contract as the list box reader: false for other windows and for names not listed here.
bool ReadDropDownAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost&) {
  auto* drop = dynamic_cast<CVLDropDownList*>(&window);
  if (drop == nullptr) return false;
  if (Is(name, "listboxstyle")) {
    drop->SetListStyle(value);
  } else if (Is(name, "itemheight")) {
    drop->SetItemHeight(ParseLayoutInt(value));
  } else if (Is(name, "listboxheight")) {
    drop->SetListHeight(ParseLayoutInt(value));
  } else if (Is(name, "readonly")) {
    drop->SetReadOnly(IsTrueWord(value));
  } else {
    return false;
  }
  return true;
}

// The frame's attributes, with the bar's style in place of the three sizes.
bool ReadScrollFrameAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host) {
  // Only scroll frames pass this cast; other windows give false before any frame attribute is
  // applied.
  auto* frame = dynamic_cast<CVLScrollFrame*>(&window);
  if (frame == nullptr) return false;
  if (Is(name, "scrollbarstyle")) {
    frame->SetScrollBarStyle(value);
    return true;
  }
  // The three size attributes are refused even though the frame reader knows them, so a scroll
  // frame never takes its minimum size or size margin from a layout.
  if (Is(name, "minwidth") || Is(name, "minheight") || Is(name, "minborder")) return false;
  return ReadFrameAttribute(window, name, value, host);
}

bool ReadTextAreaAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost&) {
  auto* area = dynamic_cast<CVLTextArea*>(&window);
  if (area == nullptr) return false;
  if (Is(name, "readonly")) {
    area->SetReadOnly(IsTrueWord(value));
  } else if (Is(name, "scrollbarstyle")) {
    area->SetScrollBarStyle(value);
  } else {
    return false;
  }
  return true;
}

// Items are appended in document order on top of whatever the list already holds.
void FinishListBox(CVLWnd& window, const TiXmlElement* element, bool styleMode) {
  auto* list = dynamic_cast<CVLListBox*>(&window);
  if (list == nullptr) return;
  ReadItems(element, styleMode,
            [list](const std::u16string& text, uint32_t data) { list->AddItem(text.c_str(), data); });
  // Unlike the items, "selectedfont" is read in style sheets too. A later element with a colour
  // overrides an earlier one, and one without "color" is skipped even when it has "alpha".
  for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    if (!Is(e->Value(), "selectedfont")) continue;
    if (const char* color = e->Attribute("color"))
      list->SetSelectedColor(ParseColor(e->Attribute("alpha"), color));
  }
}

// The copy below takes the text the window holds at this moment, so this must run after the
// attributes have set it.
void FinishDropDown(CVLWnd& window, const TiXmlElement* element, bool styleMode) {
  auto* drop = dynamic_cast<CVLDropDownList*>(&window);
  if (drop == nullptr) return;
  // What the layout wrote as the text comes back when the selection is cleared.
  drop->ReserveText().SetText(drop->Text().Text());
  // Items go to the pending list rather than straight into the list; the lambda takes the text by
  // value so it can be moved in.
  ReadItems(element, styleMode,
            [drop](std::u16string text, uint32_t data) { drop->AddPendingItem(std::move(text), data); });
}

}  // namespace VL3D::UI
