/*
 * Reads the buffered keyboard and mouse of a feed and dispatches each record to a receiver list,
 * while tracking modifier keys and mouse buttons in atomics that other threads may read. Start
 * must come before the reads; Stop releases the devices and drops the feed. Removals requested
 * during dispatch wait in a second list and are applied after each record, so a receiver may
 * remove itself or others while it is called. When a switch is off, dispatch is skipped, but the
 * device is still drained and pending removals are applied.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "platform/input/key_codes.h"

namespace VL3D {

namespace in = platform::input;

HRESULT CVLInput::Start(in::InputFeed* feed) {
  // If the keyboard fails to acquire, the mouse is not tried; the feed stays set, so Stop still
  // unacquires both devices.
  feed_ = feed;
  if (!feed_) return E_POINTER;
  HRESULT hr = feed_->Keyboard().Acquire();
  if (Failed(hr)) return hr;
  return feed_->Mouse().Acquire();
}

void CVLInput::Stop() {
  // Because feed_ is cleared below, a second Stop does nothing.
  if (!feed_) return;
  feed_->Keyboard().Unacquire();
  feed_->Mouse().Unacquire();
  feed_ = nullptr;
}

void CVLInput::Add(ReceiverList& list, InputReceiver* receiver) {
  if (!receiver) return;
  // Erasing first keeps each receiver in the list at most once and moves an existing one to the
  // end; erasing from removals cancels a pending removal.
  std::erase(list.receivers, receiver);
  std::erase(list.removals, receiver);
  list.receivers.push_back(receiver);
}

void CVLInput::Remove(ReceiverList& list, InputReceiver* receiver) {
  // Only a receiver that is in the list gets queued, and it is queued once.
  if (std::find(list.receivers.begin(), list.receivers.end(), receiver) == list.receivers.end()) return;
  if (std::find(list.removals.begin(), list.removals.end(), receiver) == list.removals.end()) {
    list.removals.push_back(receiver);
  }
}

void CVLInput::ApplyRemovals(ReceiverList& list) {
  for (InputReceiver* receiver : list.removals) std::erase(list.receivers, receiver);
  list.removals.clear();
}

void CVLInput::InputAddKeyReceiver(InputReceiver* receiver) {
  Add(keyboard_, receiver);
}
void CVLInput::InputAddMouseReceiver(InputReceiver* receiver) {
  Add(mouse_, receiver);
}
void CVLInput::InputRemoveKeyReceiver(InputReceiver* receiver) {
  Remove(keyboard_, receiver);
}
void CVLInput::InputRemoveMouseReceiver(InputReceiver* receiver) {
  Remove(mouse_, receiver);
}

void CVLInput::SetKeyboardSwitch(bool on) {
  keyboardOn_.store(on, std::memory_order_release);
  if (!on) {
    // Turning a switch off zeroes the held states, so a key released while input is off is not
    // later seen as still held.
    for (auto& key : keys_) key.store(0, std::memory_order_release);
  }
}

void CVLInput::SetMouseSwitch(bool on) {
  mouseOn_.store(on, std::memory_order_release);
  if (!on) {
    for (auto& button : buttons_) button.store(0, std::memory_order_release);
  }
}

KeyStates CVLInput::GetKeyStates() const {
  return KeyStates{keys_[0].load(std::memory_order_acquire), keys_[1].load(std::memory_order_acquire),
                   keys_[2].load(std::memory_order_acquire), keys_[3].load(std::memory_order_acquire),
                   keys_[4].load(std::memory_order_acquire)};
}

ButtonStates CVLInput::GetButtonStates() const {
  return ButtonStates{buttons_[0].load(std::memory_order_acquire),
                      buttons_[1].load(std::memory_order_acquire),
                      buttons_[2].load(std::memory_order_acquire)};
}

bool CVLInput::Read(in::BufferedDevice& device, std::vector<in::DeviceRecord>& records,
                    uint32_t* reacquired) {
  const HRESULT hr = device.GetDeviceData(records);
  if (Succeeded(hr)) return true;
  // Only a lost or not-acquired device is acquired again; its records are still not dispatched
  // this frame, and the count rises only when the caller passed a counter.
  if ((hr == in::kInputLost || hr == in::kNotAcquired) && Succeeded(device.Acquire()) &&
      reacquired != nullptr)
    ++*reacquired;
  return false;
}

void CVLInput::UpdateKeyState(uint32_t keyCode, bool pressed) {
  // Only the five modifier keys are tracked; other key codes leave the states unchanged but are
  // still dispatched.
  int index = -1;
  switch (keyCode) {
    case in::kKeyLeftControl:
      index = 0;
      break;
    case in::kKeyRightControl:
      index = 1;
      break;
    case in::kKeyLeftShift:
      index = 2;
      break;
    case in::kKeyRightShift:
      index = 3;
      break;
    case in::kKeyLeftAlt:
      index = 4;
      break;
    default:
      return;
  }
  keys_[index].store(pressed ? 1 : 0, std::memory_order_release);
}

void CVLInput::ReadKeyboard() {
  if (!feed_ || !Read(feed_->Keyboard(), records_, nullptr)) return;
  // While the switch is off, the records just read are dropped and are not delivered later when it
  // comes back on.
  if (!KeyboardSwitch()) {
    ApplyRemovals(keyboard_);
    return;
  }
  for (const in::DeviceRecord& record : records_) {
    const bool pressed = (record.data & in::kPressed) != 0;
    UpdateKeyState(record.offset, pressed);
    // The states are read after the update, so a receiver already sees the Shift as pressed in the
    // event for that Shift.
    const KeyStates keys = GetKeyStates();
    // A copy: receivers may add or remove receivers while they are called.
    const std::vector<InputReceiver*> receivers = keyboard_.receivers;
    for (InputReceiver* receiver : receivers) {
      receiver->OnKeyboardEvent(keys, record.offset, pressed, record.timeStamp, record.sequence);
    }
    // Removals are applied after each record, so a receiver that removed itself gets no further
    // record this frame.
    ApplyRemovals(keyboard_);
  }
}

// A button record sets its button state. Gives the event to dispatch, or
// false for none: a movement while the cursor is outside the client area, or
// an offset the mouse format does not have.
bool CVLInput::ApplyMouseRecord(const in::DeviceRecord& record, int width, int height, MouseEventKind& kind,
                                int32_t& data) {
  // Example: with an 800x600 client area, x = 801 counts as outside but x = 800 does not.
  const bool outside = record.x < 0 || record.y < 0 || record.x > width || record.y > height;
  data = 0;
  switch (record.offset) {
    case in::kMouseOffsetX:
    case in::kMouseOffsetY:
      kind = record.offset == in::kMouseOffsetX ? kMouseMoveX : kMouseMoveY;
      data = record.data;
      return !outside;
    case in::kMouseOffsetZ:
      kind = kMouseWheel;
      data = record.data;
      // Wheel records are dispatched even while the cursor is outside the client area.
      return true;
    case in::kMouseOffsetButton0:
      kind = kMouseButtonLeft;
      break;
    case in::kMouseOffsetButton2:
      kind = kMouseButtonMiddle;
      break;
    case in::kMouseOffsetButton1:
      kind = kMouseButtonRight;
      break;
    default:
      return false;
  }
  // The button states are kept in the order of the kinds: left, middle, right.
  buttons_[kind - kMouseButtonLeft].store((record.data & in::kPressed) ? 1 : 0, std::memory_order_release);
  return true;
}

void CVLInput::ReadMouse() {
  // Only the mouse counts reacquisitions.
  if (!feed_ || !Read(feed_->Mouse(), records_, &mouseReacquisitions_)) return;
  if (!MouseSwitch()) {
    ApplyRemovals(mouse_);
    return;
  }
  // The client size is read once per frame and used for the outside test of every record.
  const int width = feed_->ClientWidth();
  const int height = feed_->ClientHeight();
  for (const in::DeviceRecord& record : records_) {
    MouseEventKind kind;
    int32_t data = 0;
    // Outside movements and unknown offsets are dropped; button records always pass, with their
    // state already stored.
    if (!ApplyMouseRecord(record, width, height, kind, data)) continue;
    const ButtonStates buttons = GetButtonStates();
    const std::vector<InputReceiver*> receivers = mouse_.receivers;
    for (InputReceiver* receiver : receivers) {
      receiver->OnMouseEvent(buttons, kind, data, record.x, record.y, record.timeStamp, record.sequence);
    }
    ApplyRemovals(mouse_);
  }
  // Covers the case where no record was read, so removals queued since the last frame still apply.
  ApplyRemovals(mouse_);
}

}  // namespace VL3D
