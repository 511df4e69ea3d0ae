// The 38 window events: their numbers index a window's handler flags and the
// name table that scripts and layout files use. A raised event carries up to
// five arguments, each an integer, a number or a text.
#pragma once
#include <cstdint>

namespace VL3D::UI {

enum WindowEvent : int32_t {
  kEventFocus = 0,
  kEventLostFocus,
  kEventActive,
  kEventInactive,
  kEventChange,
  kEventCheck,
  kEventSelChange,
  kEventEnter,
  kEventMouseOver,
  kEventMouseLeave,
  kEventScroll,
  kEventClose,
  kEventOpen,
  kEventLoad,
  kEventUnload,
  kEventShow,
  kEventHide,
  kEventEvent,
  kEventDbClick,
  kEventClick,
  kEventLButtonDown,
  kEventLButtonUp,
  kEventRButtonDown,
  kEventRButtonUp,
  kEventMouseMove,
  kEventMouseWheel,
  kEventDrag,
  kEventDragStart,
  kEventDragEnd,
  kEventDragDrop,
  kEventKeyUp,
  kEventKeyDown,
  kEventChar,
  kEventResize,
  kEventMove,
  kEventMenuClick,
  kEventTimer,
  kEventCustom,
};
inline constexpr int32_t kWindowEventCount = 38;

inline constexpr const char* kWindowEventNames[kWindowEventCount] = {
    "onfocus",     "onlostfocus",  "onactive",      "oninactive",   "onchange",      "oncheck",
    "onselchange", "onenter",      "onmouseover",   "onmouseleave", "onscroll",      "onclose",
    "onopen",      "onload",       "onunload",      "onshow",       "onhide",        "onevent",
    "ondbclick",   "onclick",      "onlbuttondown", "onlbuttonup",  "onrbuttondown", "onrbuttonup",
    "onmousemove", "onmousewheel", "ondrag",        "ondragstart",  "ondragend",     "ondragdrop",
    "onkeyup",     "onkeydown",    "onchar",        "onresize",     "onmove",        "onmenuclick",
    "ontimer",     "oncustom",
};

// The index of an event name (compared exactly), or -1.
int32_t FindWindowEvent(const char* name);

// One argument: an integer, a number (the frame time of "ontimer") or a
// text (GBK, valid only during the call).
struct WindowEventArg {
  enum Kind : uint8_t { kInt, kNumber, kText };
  Kind kind = kInt;
  int32_t integer = 0;
  double number = 0.0;
  const char* text = nullptr;
};

struct WindowEventArgs {
  // "oncustom" carries the most: three texts, an integer and a number.
  static constexpr int kMaxCount = 5;
  WindowEventArg values[kMaxCount];
  int count = 0;

  WindowEventArgs& Int(int32_t value) {
    if (count < kMaxCount) values[count++] = {WindowEventArg::kInt, value, 0.0, nullptr};
    return *this;
  }
  WindowEventArgs& Text(const char* value) {
    if (count < kMaxCount) values[count++] = {WindowEventArg::kText, 0, 0.0, value};
    return *this;
  }
  WindowEventArgs& Number(double value) {
    if (count < kMaxCount) values[count++] = {WindowEventArg::kNumber, 0, value, nullptr};
    return *this;
  }
};

}  // namespace VL3D::UI
