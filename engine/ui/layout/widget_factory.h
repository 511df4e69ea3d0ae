// The widget factory's table: element name -> window class and its own
// attribute reader. A class joins the table when its window exists; an
// element whose class is not here creates nothing.
#pragma once
#include <cstdint>

namespace VL3D::UI {

class CVLUiHost;
class CVLWnd;
class ILayoutHost;
}  // namespace VL3D::UI

class TiXmlElement;

namespace VL3D::UI {

// Applies one attribute of the class (after the common attributes refused
// it); false when the class has no such attribute.
using AttributeReader = bool (*)(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
// Runs once the element's attributes and common child elements are read:
// the class's own child elements ("items") and what it takes from the rest.
using ElementFinisher = void (*)(CVLWnd& window, const TiXmlElement* element, bool styleMode);

struct WidgetClass {
  const char* element;  // compared ignoring case
  CVLWnd* (*create)(CVLUiHost* host);
  AttributeReader readAttribute;  // null: the common attributes only
  bool frameLike;                 // frame reader: "children", "parent" at the top level
  ElementFinisher finishElement = nullptr;
  // Style sheets only: the window joins no frame but the tool-tip list.
  bool toolTip = false;
};

// The class of an element name, or null.
const WidgetClass* FindWidgetClass(const char* element);

// The attributes every window element has; false when not one of them.
bool ReadCommonAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);
// "movable", "closed", "minwidth", "minheight", "minborder".
bool ReadFrameAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost& host);

}  // namespace VL3D::UI
