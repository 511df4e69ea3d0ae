// The engine's input: reads the buffered keyboard and mouse once per frame on
// the game thread and hands every record to the registered receivers. Two
// switches, set each frame from the UI's flags (and by the window when it is
// minimised), keep input the UI consumed away from the game.
#pragma once
#include <atomic>
#include <vector>

#include "engine/input/input_receiver.h"
#include "platform/input/input_feed.h"

namespace VL3D {

class CVLInput {
 public:
  // Acquires both devices of the feed; the result of the first failing step.
  HRESULT Start(platform::input::InputFeed* feed);
  void Stop();

  // Moves the receiver to the end of its list (adding it when new) and
  // cancels a pending removal of it.
  void InputAddKeyReceiver(InputReceiver* receiver);
  void InputAddMouseReceiver(InputReceiver* receiver);
  // The receiver leaves its list after the current (or next) record has been
  // dispatched, so a receiver may remove itself while it is being called.
  void InputRemoveKeyReceiver(InputReceiver* receiver);
  void InputRemoveMouseReceiver(InputReceiver* receiver);

  void ReadKeyboard();
  void ReadMouse();

  // Off clears the key states (keyboard) or the button states (mouse). Any thread.
  void SetKeyboardSwitch(bool on);
  void SetMouseSwitch(bool on);
  bool KeyboardSwitch() const { return keyboardOn_.load(std::memory_order_acquire); }
  bool MouseSwitch() const { return mouseOn_.load(std::memory_order_acquire); }

  KeyStates GetKeyStates() const;
  ButtonStates GetButtonStates() const;

  // How many times the mouse was acquired again after it was lost: the
  // window came back to the front. Game thread.
  uint32_t MouseReacquisitions() const { return mouseReacquisitions_; }

 private:
  struct ReceiverList {
    std::vector<InputReceiver*> receivers;
    std::vector<InputReceiver*> removals;
  };
  static void Add(ReceiverList& list, InputReceiver* receiver);
  static void Remove(ReceiverList& list, InputReceiver* receiver);
  static void ApplyRemovals(ReceiverList& list);
  // False when nothing can be dispatched this frame; a lost device is
  // acquired again (once: it fails while the window is in the back), and
  // counted in reacquired (when given) when that succeeds.
  static bool Read(platform::input::BufferedDevice& device,
                   std::vector<platform::input::DeviceRecord>& records, uint32_t* reacquired);
  void UpdateKeyState(uint32_t keyCode, bool pressed);
  bool ApplyMouseRecord(const platform::input::DeviceRecord& record, int width, int height,
                        MouseEventKind& kind, int32_t& data);

  platform::input::InputFeed* feed_ = nullptr;
  ReceiverList keyboard_;
  ReceiverList mouse_;
  std::vector<platform::input::DeviceRecord> records_;
  uint32_t mouseReacquisitions_ = 0;

  std::atomic<bool> keyboardOn_{true};
  std::atomic<bool> mouseOn_{true};
  // leftControl, rightControl, leftShift, rightShift, leftAlt
  std::atomic<int32_t> keys_[5] = {};
  // left, middle, right
  std::atomic<int32_t> buttons_[3] = {};
};

}  // namespace VL3D
