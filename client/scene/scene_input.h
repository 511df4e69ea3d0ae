// The home scene's input, as the logic object hands it on: the mouse picks,
// clicks and drags in the scene, and the camera takes the keys and, unless
// a drag holds it, the mouse (orbit and zoom). Mouse records on the UI are
// left to the UI (SceneMouseGate).
#pragma once
#include <functional>

#include "client/scene/rv_scene.h"
#include "client/scene/scene_mouse_gate.h"
#include "engine/input/input_receiver.h"

namespace VL3D::Game {

class CRVSceneInput : public InputReceiver {
 public:
  // Also gives the scene its way to take the mouse from the camera.
  explicit CRVSceneInput(CRVSceneManager& scene);
  ~CRVSceneInput() override { scene_.cameraMouse = nullptr; }
  CRVSceneInput(const CRVSceneInput&) = delete;
  CRVSceneInput& operator=(const CRVSceneInput&) = delete;

  void OnKeyboardEvent(const KeyStates& keys, uint32_t keyCode, bool pressed, uint32_t timeStamp,
                       uint32_t sequence) override;
  void OnMouseEvent(const ButtonStates& buttons, MouseEventKind kind, int32_t data, int32_t x, int32_t y,
                    uint32_t timeStamp, uint32_t sequence) override;

  bool CameraHasMouse() const { return cameraMouse_; }

  // Whether a client point belongs to the UI (none: the scene has it all).
  std::function<bool(int32_t x, int32_t y)> mouseOverUi;

 private:
  CRVSceneManager& scene_;
  SceneMouseGate gate_;
  bool cameraMouse_ = true;
};

}  // namespace VL3D::Game
