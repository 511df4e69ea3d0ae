#include "client/scene/scene_mouse_gate.h"

namespace VL3D::Game {
namespace {

int32_t* Slot(ButtonStates& states, MouseEventKind kind) {
  switch (kind) {
    case kMouseButtonLeft:
      return &states.left;
    case kMouseButtonMiddle:
      return &states.middle;
    case kMouseButtonRight:
      return &states.right;
    default:
      return nullptr;
  }
}

}  // namespace

bool SceneMouseGate::Admit(const ButtonStates& buttons, MouseEventKind kind, bool overUi,
                           ButtonStates& seen) {
  int32_t* slot = Slot(held_, kind);
  const bool wasHeld = slot != nullptr && *slot != 0;
  // A button the device reports up is up for the scene too (the frame's
  // switch may have cleared the states with the release unseen).
  held_.left = held_.left && buttons.left;
  held_.middle = held_.middle && buttons.middle;
  held_.right = held_.right && buttons.right;
  bool admit = false;
  if (slot != nullptr) {
    ButtonStates now = buttons;
    if (*Slot(now, kind) != 0) {
      admit = wasHeld || !overUi;
      if (admit) *slot = 1;
    } else {
      admit = wasHeld;  // the release of a press the scene never saw is not its own
    }
  } else if (kind == kMouseMoveX || kind == kMouseMoveY) {
    admit = HoldsAny() || !overUi;
  } else {
    admit = !overUi;  // the wheel
  }
  seen = held_;
  return admit;
}

}  // namespace VL3D::Game
