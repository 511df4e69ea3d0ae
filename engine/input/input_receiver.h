// The interface through which the engine hands buffered keyboard and mouse
// events to the game's 3D side (camera, avatar, home editing).
#pragma once
#include <cstdint>

namespace VL3D {

// Each 1 while the key is held.
struct KeyStates {
  int32_t leftControl = 0;
  int32_t rightControl = 0;
  int32_t leftShift = 0;
  int32_t rightShift = 0;
  int32_t leftAlt = 0;
};

// Each 1 while the button is held: button 0, button 2, button 1.
struct ButtonStates {
  int32_t left = 0;
  int32_t middle = 0;
  int32_t right = 0;
};

enum MouseEventKind : int32_t {
  kMouseMoveX = 0,  // data: relative amount
  kMouseMoveY = 1,
  kMouseWheel = 2,  // data: wheel delta
  kMouseButtonLeft = 3,
  kMouseButtonMiddle = 4,
  kMouseButtonRight = 5,
};

class InputReceiver {
 public:
  virtual ~InputReceiver() = default;
  virtual void OnKeyboardEvent(const KeyStates& keys, uint32_t keyCode, bool pressed, uint32_t timeStamp,
                               uint32_t sequence) {}
  // For buttons data is 0 and the new state is in buttons.
  virtual void OnMouseEvent(const ButtonStates& buttons, MouseEventKind kind, int32_t data, int32_t x,
                            int32_t y, uint32_t timeStamp, uint32_t sequence) {}
};

}  // namespace VL3D
