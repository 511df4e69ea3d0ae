// Which mouse records the 3D scene takes. The UI gets the window's messages
// and the scene the buffered records of the same mouse; a record whose point
// lies on the UI is the UI's: a press there, a wheel there and a hover there
// never reach the scene or its camera. A press the scene took is the scene's
// to the end: its moves and its release reach the scene wherever the mouse
// goes (a camera turn or a piece dragged across a panel). The buttons the
// scene sees held are only those it saw go down, so a drag that began on a
// panel turns nothing when it crosses into the scene.
#pragma once
#include "engine/input/input_receiver.h"

namespace VL3D::Game {

class SceneMouseGate {
 public:
  // True when the scene takes the record; `seen` is then the button state
  // to hand on. overUi: the record's point belongs to the UI.
  bool Admit(const ButtonStates& buttons, MouseEventKind kind, bool overUi, ButtonStates& seen);

  bool HoldsAny() const { return held_.left || held_.middle || held_.right; }

 private:
  ButtonStates held_;  // presses the scene took and has not seen released
};

}  // namespace VL3D::Game
