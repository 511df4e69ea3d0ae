// Reading layout files and style sheets: named images, top-level windows,
// the widget factory and the element grammar every window element shares.
#include "engine/ui/layout/layout_loader.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/ui/frame/frame.h"
#include "engine/ui/layout/state_look_reader.h"
#include "engine/ui/layout/widget_factory.h"
#include "engine/ui/layout/word_tables.h"
#include "engine/ui/layout/xml_depth.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {
namespace {

// Null-safe and case-insensitive: element and attribute names compared with Is match in any case.
bool Is(const char* name, const char* word) {
  return name != nullptr && strcasecmp(name, word) == 0;
}

// The attribute spelled exactly so, or null.
const char* Attribute(const TiXmlElement* element, const char* name) {
  // Unlike Is, this lookup is exact, so "X" does not find "x".
  return element->Attribute(name);
}

// The text flag of right-to-left reading.
constexpr uint32_t kTextRightToLeft = 1;

// Percentage flags of the offsets and sizes as the window keeps them.
constexpr uint32_t kPercentX = 1, kPercentY = 2;

// The position is always set and laid out first. A "relative" (or "rel") name together with
// "point" can then anchor the window: "@PREV" names the window made just before it in the same
// list. The target must exist, differ from the window and share its parent.
void ReadOffset(CVLWnd& window, const TiXmlElement* element, CVLWnd* previous, ILayoutHost& host) {
  uint32_t xFlags = 0, yFlags = 0;
  int32_t x = ParseLayoutCoordinate(Attribute(element, "x"), kPercentX, xFlags);
  int32_t y = ParseLayoutCoordinate(Attribute(element, "y"), kPercentY, yFlags);
  window.SetPosition(x, y, xFlags != 0, yFlags != 0);
  window.UpdateLayout();
  const char* relative = Attribute(element, "relative");
  if (relative == nullptr) relative = Attribute(element, "rel");
  const char* point = Attribute(element, "point");
  if (relative == nullptr || point == nullptr) return;
  CVLWnd* target = Is(relative, "@PREV") ? previous : host.FindControl(relative);
  if (target == nullptr || target == &window) return;
  int32_t code = ParseAnchorName(point);
  if (code == kAnchorNone) {
    window.SetRelative(nullptr, kAnchorNone);
  } else if (target->Parent() != window.Parent() || !window.SetRelative(target, code)) {
    // Another parent, or a placement that would lead back to this window
    // (A after B after A): refused, the offsets stay.
    return;
  }
  window.UpdateLayout();
}

void ReadSize(CVLWnd& window, const TiXmlElement* element) {
  uint32_t wFlags = 0, hFlags = 0;
  int32_t w = ParseLayoutCoordinate(Attribute(element, "x"), kPercentX, wFlags);
  int32_t h = ParseLayoutCoordinate(Attribute(element, "y"), kPercentY, hFlags);
  // A width of 0 (missing or unparsed "x") skips the whole element, height included.
  if (w == 0) return;
  // No script sees this first size as a resize.
  bool resizeHandler = window.HandlerFlag(kEventResize);
  // The handler flag is switched off around SetSize and then restored to whatever it held before.
  window.SetHandlerFlag(kEventResize, false);
  window.SetSize(w, h, wFlags != 0, hFlags != 0);
  window.SetHandlerFlag(kEventResize, resizeHandler);
}

// "align" and "valign" both go through SetTextAlign, in that order. "direction" changes only the
// right-to-left bit and keeps the other text flags. A missing margin keeps the current value. A
// missing text sets an empty string, so any earlier text is replaced.
void ReadText(CVLWnd& window, const TiXmlElement* element) {
  if (const char* align = Attribute(element, "align")) window.SetTextAlign(ParseAlignName(align));
  if (const char* valign = Attribute(element, "valign")) window.SetTextAlign(ParseAlignName(valign));
  if (const char* direction = Attribute(element, "direction")) {
    uint32_t rightToLeft = ParseDirectionName(direction) != 0 ? kTextRightToLeft : 0;
    window.SetTextFlags((window.TextFlags() & ~kTextRightToLeft) | rightToLeft);
  }
  const char* margin = Attribute(element, "margin");
  const char* vmargin = Attribute(element, "vmargin");
  window.SetTextMargins(margin != nullptr ? ParseLayoutInt(margin) : window.TextMarginX(),
                        vmargin != nullptr ? ParseLayoutInt(vmargin) : window.TextMarginY());
  const char* text = element->GetText();
  window.SetTextA(text != nullptr ? text : "", false);
}

void ReadClientBorder(CVLWnd& window, const TiXmlElement* element) {
  // The array order matches the arguments of SetImageInsets. Sides not named keep their current
  // insets.
  int32_t insets[4] = {window.InsetTop(), window.InsetLeft(), window.InsetRight(), window.InsetBottom()};
  for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
    static constexpr const char* kNames[] = {"top", "left", "right", "bottom"};
    for (int i = 0; i < 4; ++i) {
      if (Is(a->Name(), kNames[i])) insets[i] = ParseLayoutInt(a->Value());
    }
  }
  window.SetImageInsets(insets[0], insets[1], insets[2], insets[3]);
}

// Each child element named after an event compiles its text as that event's handler. Only the
// first matching event name is used, an empty element compiles nothing, and unknown names are
// skipped.
void ReadScripts(CVLWnd& window, const TiXmlElement* element, ILayoutHost& host) {
  for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    for (int32_t event = 0; event < kWindowEventCount; ++event) {
      if (!Is(e->Value(), kWindowEventNames[event])) continue;
      const char* source = e->GetText();
      if (source != nullptr) host.CompileHandler(&window, event, kWindowEventNames[event], source);
      break;
    }
  }
}

}  // namespace

// The package folder is read once, when the loader is made, and every relative image path uses it.
CVLLayoutLoader::CVLLayoutLoader(ILayoutHost& host) : host_(host), packageFolder_(host.PackageFolder()) {}

bool CVLLayoutLoader::Load(const char* path) {
  std::string bytes;
  if (path == nullptr || !host_.ReadFile(path, bytes)) return false;
  return LoadText(bytes, path);
}

// Deep XML is refused before parsing. Condensing is a TinyXML global, so it stays off for later
// parses too. The legacy encoding passes bytes through unchanged. The result is true for a known
// root even if no window gets made.
bool CVLLayoutLoader::LoadText(const std::string& bytes, const char* name) {
  if (RefuseDeepXml(bytes, name)) return false;
  TiXmlBase::SetCondenseWhiteSpace(false);
  TiXmlDocument document;
  document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  if (document.Error()) return false;
  const TiXmlElement* root = document.FirstChildElement();
  if (root == nullptr) return false;
  if (Is(root->Value(), "vlui")) {
    ReadLayout(root);
  } else if (Is(root->Value(), "vluistyle")) {
    styleMode_ = true;
    ReadStyleSheet(root);
  } else {
    return false;
  }
  return true;
}

// Images are only defined before the first "frames" element, and later images are never read.
// previous follows the last window that was made, so "@PREV" skips failed elements.
void CVLLayoutLoader::ReadLayout(const TiXmlElement* root) {
  for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    if (Is(e->Value(), "image")) {
      ReadNamedImage(e);
    } else if (Is(e->Value(), "frames")) {
      CVLWnd* previous = nullptr;
      for (const TiXmlElement* f = e->FirstChildElement(); f != nullptr; f = f->NextSiblingElement()) {
        if (CVLWnd* window = CreateTopLevel(f, previous)) previous = window;
      }
      return;  // nothing after the first "frames" is read
    }
  }
}

// Each element that is not an image is tried as a control under the style frame. With no previous
// window, "@PREV" names nothing here.
void CVLLayoutLoader::ReadStyleSheet(const TiXmlElement* root) {
  for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    if (Is(e->Value(), "image")) {
      ReadNamedImage(e);
    } else if (host_.StyleFrame() != nullptr) {
      CreateControl(e, host_.StyleFrame(), nullptr);
    }
  }
}

void CVLLayoutLoader::ReadNamedImage(const TiXmlElement* element) {
  const char* name = Attribute(element, "name");
  const char* file = Attribute(element, "file");
  if (name == nullptr || file == nullptr) return;
  // A leading '$' is dropped, so "$a" and "a" define the same name. The name is cut to kNameSize -
  // 1 characters.
  if (name[0] == '$') ++name;
  NamedImage image;
  image.name.assign(name, strnlen(name, kNameSize - 1));
  // A leading backslash gives a path without that backslash. Otherwise the folder is prefixed:
  // folder "ui" and file "a.tga" give "ui\a.tga".
  if (file[0] == '\\') {
    image.path = file + 1;
  } else {
    image.path = packageFolder_ + "\\" + file;
  }
  // A duplicate name is still appended, and ImagePath returns the first match.
  if (image.path.size() >= kLayoutPathSize) return;  // too long to be a path: not defined
  images_.push_back(std::move(image));
}

const char* CVLLayoutLoader::ImagePath(const char* reference) const {
  if (reference == nullptr || reference[0] != '$') return nullptr;
  for (const NamedImage& image : images_) {
    if (image.name == reference + 1) return image.path.c_str();
  }
  return nullptr;
}

// A window with a parent is freed by that parent, and one the UI host knows is destroyed by the
// host. Only an unregistered window is deleted directly.
void CVLLayoutLoader::Discard(CVLWnd* window) {
  if (window == nullptr) return;
  if (CVLFrame* parent = window->Parent()) {
    parent->FreeChild(window);
  } else if (host_.UiHost() != nullptr && host_.UiHost()->IsLive(window)) {
    host_.UiHost()->Destroy(window);
  } else {
    delete window;
  }
}

// An invalid name fails before anything is set. Style windows are never published, so a taken name
// refuses windows only in layouts.
bool CVLLayoutLoader::NameWindow(CVLWnd* window, const TiXmlElement* element, const CVLWnd* parentForName) {
  const char* name = Attribute(element, "name");
  if (!IsValidControlName(name)) return false;
  window->SetName(name, parentForName);
  window->SetStyle(styleMode_);
  return styleMode_ || host_.PublishControl(window);
}

CVLWnd* CVLLayoutLoader::CreateTopLevel(const TiXmlElement* element, CVLWnd* previous) {
  const WidgetClass* widget = FindWidgetClass(element->Value());
  // Only frame-like widgets can be top-level.
  if (widget == nullptr || !widget->frameLike || host_.RootFrame() == nullptr) return nullptr;
  CVLWnd* window = widget->create(host_.UiHost());
  if (!NameWindow(window, element, host_.RootFrame())) {
    Discard(window);
    return nullptr;
  }
  // The parent: a published frame other than this window, else the root.
  CVLFrame* parent = host_.RootFrame();
  if (const char* parentName = Attribute(element, "parent")) {
    CVLWnd* named = host_.FindControl(parentName);
    // Publishing comes first, so a "parent" naming the window itself returns the window, which the
    // check against window rejects. An unknown or non-frame name falls back to the root.
    if (named != nullptr && named != window && named->AsFrame() != nullptr) parent = named->AsFrame();
  }
  if (!parent->AddChild(window)) {
    Discard(window);
    return nullptr;
  }
  ReadWidget(window, element, previous);
  // Handlers run while the element is read may destroy the window or move it, so it is handed on
  // only if it is still live and still directly under the root.
  if (!styleMode_ && host_.UiHost()->IsLive(window) && window->Parent() == host_.RootFrame()) {
    host_.AddTopLevelWindow(window);
  }
  return window;
}

CVLWnd* CVLLayoutLoader::CreateControl(const TiXmlElement* element, CVLFrame* parent, CVLWnd* previous) {
  const WidgetClass* widget = element != nullptr ? FindWidgetClass(element->Value()) : nullptr;
  if (widget == nullptr || parent == nullptr) return nullptr;
  // Tool-tip elements skip the parent and follow CreateToolTip's rules instead.
  if (widget->toolTip) return CreateToolTip(element, previous);
  CVLWnd* window = widget->create(host_.UiHost());
  if (!NameWindow(window, element, parent) || !parent->AddChild(window)) {
    Discard(window);
    return nullptr;
  }
  ReadWidget(window, element, previous);
  return window;
}

CVLWnd* CVLLayoutLoader::CreateToolTip(const TiXmlElement* element, CVLWnd* previous) {
  // Outside style sheets, nothing is created at all.
  if (!styleMode_) return nullptr;
  CVLWnd* window = FindWidgetClass(element->Value())->create(host_.UiHost());
  if (!NameWindow(window, element, nullptr) || !host_.AddToolTip(window)) {
    Discard(window);
    return nullptr;
  }
  ReadWidget(window, element, previous);
  return window;
}

void CVLLayoutLoader::ReadWidget(CVLWnd* window, const TiXmlElement* element, CVLWnd* previous) {
  const WidgetClass* widget = FindWidgetClass(element->Value());
  if (window == nullptr || widget == nullptr) return;
  // Each attribute goes to the common reader first. The widget's own reader sees only attributes
  // the common reader did not take.
  for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
    if (ReadCommonAttribute(*window, a->Name(), a->Value(), host_)) continue;
    if (widget->readAttribute != nullptr) widget->readAttribute(*window, a->Name(), a->Value(), host_);
  }
  // A handler bound below may free the window while its element is read.
  WindowRef ref = host_.UiHost()->Ref(window);
  for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    // Checked before every child element, since a handler run while reading may have freed the
    // window.
    if (!host_.UiHost()->IsLive(ref)) return;
    const char* name = e->Value();
    if (Is(name, "offset")) {
      ReadOffset(*window, e, previous, host_);
    } else if (Is(name, "size")) {
      ReadSize(*window, e);
    } else if (Is(name, "text")) {
      ReadText(*window, e);
    } else if (Is(name, "normal") || Is(name, "hover") || Is(name, "pressed") || Is(name, "disabled")) {
      ReadStateLook(*window, ParseVisualStateName(name), e, host_, *this);
    } else if (Is(name, "tag")) {
      window->SetTag(e->GetText());
    } else if (Is(name, "scripts")) {
      if (!styleMode_) ReadScripts(*window, e, host_);
    } else if (Is(name, "clientborder")) {
      ReadClientBorder(*window, e);
    } else if (Is(name, "children") && widget->frameLike && !styleMode_ && window->AsFrame() != nullptr) {
      ReadChildren(window->AsFrame(), e);
    }
  }
  // Runs once, after every child element, and only on a live window.
  if (widget->finishElement != nullptr && host_.UiHost()->IsLive(ref)) {
    widget->finishElement(*window, element, styleMode_);
  }
}

void CVLLayoutLoader::ReadChildren(CVLFrame* frame, const TiXmlElement* children) {
  // Each "children" list starts its own "@PREV" chain.
  CVLWnd* previous = nullptr;
  for (const TiXmlElement* e = children->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    if (CVLWnd* window = CreateControl(e, frame, previous)) previous = window;
  }
}

bool LoadLayoutFile(ILayoutHost& host, const char* path) {
  // A new loader per file, so named images and style mode never carry over between files.
  CVLLayoutLoader loader(host);
  return loader.Load(path);
}

}  // namespace VL3D::UI
