#include "client/scene/scene_input.h"

namespace VL3D::Game {

CRVSceneInput::CRVSceneInput(CRVSceneManager& scene) : scene_(scene) {
  scene_.cameraMouse = [this](bool on) {
    cameraMouse_ = on;
    // Whatever the camera was dragging ends with the hand-over.
    ButtonStates released;
    scene_.Camera().OnMouseEvent(released, kMouseButtonRight, 0, 0, 0, 0, 0);
  };
}

void CRVSceneInput::OnKeyboardEvent(const KeyStates& keys, uint32_t keyCode, bool pressed, uint32_t timeStamp,
                                    uint32_t sequence) {
  scene_.Camera().OnKeyboardEvent(keys, keyCode, pressed, timeStamp, sequence);
}

void CRVSceneInput::OnMouseEvent(const ButtonStates& buttons, MouseEventKind kind, int32_t data, int32_t x,
                                 int32_t y, uint32_t timeStamp, uint32_t sequence) {
  // A home that is not drawn takes no clicks: the user cannot see what
  // they would walk to or sit on.
  if (!scene_.RenderHome()) return;
  ButtonStates seen;
  const bool overUi = mouseOverUi && mouseOverUi(x, y);
  if (!gate_.Admit(buttons, kind, overUi, seen)) return;
  scene_.UpdateMouse(seen, kind, data, x, y);
  if (cameraMouse_) scene_.Camera().OnMouseEvent(seen, kind, data, x, y, timeStamp, sequence);
}

}  // namespace VL3D::Game
