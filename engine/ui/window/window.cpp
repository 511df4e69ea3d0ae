// Construction, destruction, naming and the plain setters of CVLWnd.
#include "engine/ui/window/window.h"

#include <cstdio>
#include <cstring>

#include "engine/ui/frame/frame.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D::UI {

// For example, current 0x10004 (right, top) with word 0x20000 keeps the horizontal half and gives
// 0x20004; word 0x2 then gives 0x20002.
uint32_t ApplyAlign(uint32_t current, uint32_t word) {
  if (word == 0) return kAlignLeft;
  uint32_t horizontal = word & 0xFFFFu;
  uint32_t vertical = word & 0xFFFF0000u;
  if (horizontal != 0) current = (current & 0xFFFF0000u) | horizontal;
  if (vertical != 0) current = (current & 0xFFFFu) | vertical;
  return current;
}

// The value-initialising () leaves every handler flag false until a script binds a handler.
CVLWnd::CVLWnd(CVLUiHost* host) : host_(host), handlerFlags_(new bool[kWindowEventCount]()) {
  PtrArrayInit(dependents_);
  if (host_ != nullptr) host_->Register(this);
}

CVLWnd::~CVLWnd() {
  if (host_ != nullptr) host_->BeginDestroying(this);
  {
    // "onunload" is raised with argument 0 inside its own dispatch scope, before the looks and
    // links are freed.
    CVLUiHost::DispatchScope scope(host_);
    Raise(kEventUnload, WindowEventArgs{}.Int(0));
  }
  FreeLooks();
  // Only non-style windows drop their dependents and their anchor on a target.
  if (!style_) {
    DetachDependents();
    LeaveTarget();
    anchorTarget_ = nullptr;
    anchorCode_ = kAnchorNone;
  }
  // A child freed without its frame's knowledge must not stay in its list.
  if (parent_ != nullptr) parent_->ForgetChild(this);
  // Unregistering comes last, after every other link to the window is gone.
  if (host_ != nullptr) host_->Unregister(this);
}

void CVLWnd::OnDying() {
  visible_ = false;
  if (parent_ != nullptr) {
    // The frame clears focus, hover and pressed links and drops the child;
    // the host owns it until it is freed.
    parent_->ForgetChild(this);
    parent_ = nullptr;
  }
}

bool CVLWnd::IsContainer() const {
  return IsContainerTag(classTag_);
}

bool CVLWnd::IsFocus() const {
  return parent_ == nullptr || parent_->FocusedChild() == this;
}

void CVLWnd::SetName(const char* name, const CVLWnd* parent) {
  if (name == nullptr) return;
  // With parent "Main", "$parentOk" becomes "MainOk" and "$Ok" becomes "Ok". snprintf truncates to
  // 63 characters.
  if (parent == nullptr || name[0] != '$') {
    std::snprintf(name_, sizeof(name_), "%s", name);
    return;
  }
  if (std::strncmp(name + 1, "parent", 6) == 0) {
    std::snprintf(name_, sizeof(name_), "%s%s", parent->Name(), name + 7);
  } else {
    std::snprintf(name_, sizeof(name_), "%s", name + 1);
  }
}

void CVLWnd::SetTag(const char* text) {
  if (text == nullptr) {
    tagString_.reset();
    return;
  }
  // strnlen stops at 127, so a longer text keeps its first 127 characters plus the terminator.
  size_t length = strnlen(text, kMaxTagLength);
  std::unique_ptr<char[]> copy(new char[length + 1]);
  std::memcpy(copy.get(), text, length);
  copy[length] = '\0';
  tagString_ = std::move(copy);
}

bool CVLWnd::SetCursorType(int32_t type) {
  if (type < 0 || type >= kCursorTypeCount) return false;
  cursorType_ = type;
  return true;
}

bool CVLWnd::HandlerFlag(int32_t event) const {
  // Out-of-range events read as unbound instead of indexing past the 38 flags.
  return event >= 0 && event < kWindowEventCount && handlerFlags_[event];
}

void CVLWnd::SetHandlerFlag(int32_t event, bool on) {
  if (event >= 0 && event < kWindowEventCount) handlerFlags_[event] = on;
}

HRESULT CVLWnd::SetTextW(const char16_t* text, bool notify) {
  HRESULT hr = text_.SetText(text);
  // OnChange runs only when the buffer accepted the text, with the new length.
  if (hr >= 0 && notify) OnChange(text_.Length());
  return hr;
}

HRESULT CVLWnd::SetTextA(const char* text, bool notify) {
  HRESULT hr = text_.SetTextMultiByte(text);
  if (hr >= 0 && notify) OnChange(text_.Length());
  return hr;
}

void CVLWnd::SetTextAlign(uint32_t word) {
  textAlign_ = ApplyAlign(textAlign_, word);
  // The text format depends on the alignment, so it is rebuilt from the stored flags.
  SetTextFlags(textFlags_);
}

void CVLWnd::SetTextFlags(uint32_t flags) {
  textFlags_ = flags;
  uint32_t format = 0;
  // Left wins over center, and center over right. For example, alignment 0x20002 (center, middle)
  // gives format 1 | 4 = 5. Top adds nothing, and flag bit 1 adds 0x20000.
  uint32_t horizontal = textAlign_ & 0xFFFFu;
  if (horizontal & kAlignLeft)
    format = 0;
  else if (horizontal & kAlignCenter)
    format = 1;
  else if (horizontal & kAlignRight)
    format = 2;
  if (textAlign_ & kAlignTop) {
  } else if (textAlign_ & kAlignMiddle) {
    format |= 4;
  } else if (textAlign_ & kAlignBottom) {
    format |= 8;
  }
  if (textFlags_ & 1) format |= 0x20000;
  textFormat_ = format;
}

void CVLWnd::Raise(int32_t event, const WindowEventArgs& args) {
  // Without a host the event is dropped.
  if (host_ != nullptr) host_->Raise(*this, event, args);
}

}  // namespace VL3D::UI
