// Buffered input from SDL events to the receivers.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/key_codes.h"

using namespace VL3D;
namespace in = platform::input;

namespace {

// Builds a zero-initialised key event, so `repeat` stays 0 and the feed treats it as a change of
// state unless a test sets it; the timestamp defaults to 0.
SDL_Event Key(SDL_Scancode scancode, bool down, uint32_t time = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = scancode;
  e.key.timestamp = time;
  return e;
}

// `x`/`y` is the absolute position checked against the client size. `dx`/`dy` is the relative
// movement; the expected notes show one receiver call per nonzero axis, kind 0 for x and kind 1
// for y.
SDL_Event Motion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event Button(uint8_t button, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Notches go in `wheel.y`; the expected notes show each notch delivered as 120 units, so -1
// becomes -120 and 2 becomes 240.
SDL_Event Wheel(int notches, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  return e;
}

// A window event that only changes focus; tests use it to make the devices lost or acquirable.
SDL_Event Focus(bool gained) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

// Notes every event as text and may run an action from inside the dispatch.
class Noter : public InputReceiver {
 public:
  // Keeps a reference to the fixture's notes vector, which is declared in the fixture and so
  // outlives every Noter made inside a test body.
  Noter(std::string name, std::vector<std::string>& notes) : name_(std::move(name)), notes_(notes) {}
  void OnKeyboardEvent(const KeyStates& keys, uint32_t keyCode, bool pressed, uint32_t, uint32_t) override {
    notes_.push_back(name_ + " key " + std::to_string(keyCode) + (pressed ? " down" : " up") + " ctrl" +
                     std::to_string(keys.leftControl) + std::to_string(keys.rightControl) + " shift" +
                     std::to_string(keys.leftShift) + std::to_string(keys.rightShift) + " alt" +
                     std::to_string(keys.leftAlt));
    // The action runs after the note is pushed, so a receiver's own note always precedes anything
    // its action causes.
    if (action) action();
  }
  void OnMouseEvent(const ButtonStates& b, MouseEventKind kind, int32_t data, int32_t x, int32_t y, uint32_t,
                    uint32_t) override {
    notes_.push_back(name_ + " mouse " + std::to_string(kind) + " " + std::to_string(data) + " at " +
                     std::to_string(x) + "," + std::to_string(y) + " buttons " + std::to_string(b.left) +
                     std::to_string(b.middle) + std::to_string(b.right));
    if (action) action();
  }
  // Public so a test can set it; an action may clear itself to run only once.
  std::function<void()> action;

 private:
  std::string name_;
  std::vector<std::string>& notes_;
};

class InputTest : public testing::Test {
 protected:
  // The 100 x 80 client size gives the inclusive bounds used by the mouse test. An ASSERT failure
  // here ends the test before its body runs.
  void SetUp() override {
    feed.SetClientSize(100, 80);
    ASSERT_EQ(input.Start(&feed), S_OK);
  }
  void TearDown() override { input.Stop(); }

  in::InputFeed feed;
  CVLInput input;
  std::vector<std::string> notes;
};

// Each key-down is buffered by the feed until ReadKeyboard; the scancodes run A through Q, so the
// 17th event (Q) is neither delivered nor kept for the next read.
TEST_F(InputTest, SeventeenKeysBetweenTwoFramesDeliverTheFirstSixteen) {
  Noter noter("a", notes);
  input.InputAddKeyReceiver(&noter);
  for (int i = 0; i < 17; ++i) feed.HandleEvent(Key(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), true));
  input.ReadKeyboard();
  ASSERT_EQ(notes.size(), 16u);
  EXPECT_EQ(notes.front(), "a key 30 down ctrl00 shift00 alt0");  // A
  EXPECT_EQ(notes.back(), "a key 25 down ctrl00 shift00 alt0");   // P, the 16th letter
  notes.clear();
  // The overflowed 17th key is not carried over: a second read with no new events delivers
  // nothing.
  input.ReadKeyboard();
  EXPECT_TRUE(notes.empty());
}

TEST_F(InputTest, ModifierStatesFollowTheirKeysAndTheSwitch) {
  Noter noter("a", notes);
  input.InputAddKeyReceiver(&noter);
  const SDL_Scancode modifiers[] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LSHIFT,
                                    SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LALT};
  for (SDL_Scancode m : modifiers) feed.HandleEvent(Key(m, true));
  SDL_Event repeat = Key(SDL_SCANCODE_X, true);
  repeat.key.repeat = 1;  // auto-repeat is no change of state
  feed.HandleEvent(repeat);
  feed.HandleEvent(Key(SDL_SCANCODE_RALT, true));  // right alt has no state word
  feed.HandleEvent(Key(SDL_SCANCODE_LSHIFT, false));
  input.ReadKeyboard();
  // Each note shows the states after its own key is applied: LCTRL gives ctrl10, RCTRL then
  // ctrl11. The repeated X is absent. RALT arrives as key 184 but alt still shows only the left
  // alt. Releasing LSHIFT turns shift11 into shift01.
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "a key 29 down ctrl10 shift00 alt0",
                       "a key 157 down ctrl11 shift00 alt0",
                       "a key 42 down ctrl11 shift10 alt0",
                       "a key 54 down ctrl11 shift11 alt0",
                       "a key 56 down ctrl11 shift11 alt1",
                       "a key 184 down ctrl11 shift11 alt1",
                       "a key 42 up ctrl11 shift01 alt1",
                   }));
  // Switching the keyboard off clears the held modifiers; leftShift is left out of the sum because
  // it was already released. Keys fed afterwards are not delivered.
  input.SetKeyboardSwitch(false);
  const KeyStates cleared = input.GetKeyStates();
  EXPECT_EQ(cleared.leftControl + cleared.rightControl + cleared.rightShift + cleared.leftAlt, 0);
  notes.clear();
  feed.HandleEvent(Key(SDL_SCANCODE_B, true));
  input.ReadKeyboard();
  EXPECT_TRUE(notes.empty());
}

// Kinds seen here: 0 for x motion, 1 for y motion, 2 for wheel, 3 for left, 4 for middle, 5 for
// right button. Bounds are inclusive: (100,80) passes, while (-5,20) and (30,81) are dropped.
// Button and wheel events outside keep their own coordinates. The state string reads left, middle,
// right as they are after the event.
TEST_F(InputTest, MovementOutsideTheWindowIsDroppedButButtonsAndWheelAreKept) {
  Noter noter("m", notes);
  input.InputAddMouseReceiver(&noter);
  feed.HandleEvent(Motion(10, 20, 3, -2));
  feed.HandleEvent(Button(SDL_BUTTON_LEFT, true, 10, 20));
  feed.HandleEvent(Motion(-5, 20, -15, 0));  // dragged out to the left
  feed.HandleEvent(Motion(100, 80, 5, 0));   // on the far edge: still inside
  feed.HandleEvent(Motion(30, 81, 0, 1));
  feed.HandleEvent(Button(SDL_BUTTON_LEFT, false, -5, 90));
  feed.HandleEvent(Button(SDL_BUTTON_RIGHT, true, 200, 5));
  feed.HandleEvent(Button(SDL_BUTTON_MIDDLE, true, 1, 1));
  feed.HandleEvent(Wheel(-1, 300, 300));
  input.ReadMouse();
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "m mouse 0 3 at 10,20 buttons 000",
                       "m mouse 1 -2 at 10,20 buttons 000",
                       "m mouse 3 0 at 10,20 buttons 100",
                       "m mouse 0 5 at 100,80 buttons 100",
                       "m mouse 3 0 at -5,90 buttons 000",
                       "m mouse 5 0 at 200,5 buttons 001",
                       "m mouse 4 0 at 1,1 buttons 011",
                       "m mouse 2 -120 at 300,300 buttons 011",
                   }));
  // Switching the mouse off clears all three button states.
  input.SetMouseSwitch(false);
  const ButtonStates b = input.GetButtonStates();
  EXPECT_EQ(b.left + b.middle + b.right, 0);
}

// Notes total 43. `first` removes itself during the press, so it hears only that. `second` hears
// both events. The 40 receivers added during the press hear only the release, so an addition takes
// effect from the next event.
TEST_F(InputTest, ReceiversMayRemoveThemselvesOrAddOthersDuringDispatch) {
  Noter first("first", notes);
  Noter second("second", notes);
  std::vector<std::unique_ptr<Noter>> added;
  input.InputAddMouseReceiver(&first);
  input.InputAddMouseReceiver(&second);
  first.action = [&] { input.InputRemoveMouseReceiver(&first); };
  // Enough additions to move the list's storage while it is being walked.
  second.action = [&] {
    for (int i = 0; i < 40; ++i) {
      added.push_back(std::make_unique<Noter>("added", notes));
      input.InputAddMouseReceiver(added.back().get());
    }
    // Clearing the action makes the 40 additions happen on the first event only.
    second.action = nullptr;
  };
  feed.HandleEvent(Button(SDL_BUTTON_LEFT, true, 1, 1));
  feed.HandleEvent(Button(SDL_BUTTON_LEFT, false, 1, 1));
  input.ReadMouse();
  ASSERT_EQ(notes.size(), 1u + 1u + 1u + 40u);
  EXPECT_EQ(notes[0], "first mouse 3 0 at 1,1 buttons 100");
  EXPECT_EQ(notes[1], "second mouse 3 0 at 1,1 buttons 100");
  EXPECT_EQ(notes[2], "second mouse 3 0 at 1,1 buttons 000");
  EXPECT_EQ(notes[3], "added mouse 3 0 at 1,1 buttons 000");
}

// Remove then add puts `a` after `b`; the second add leaves a single entry. Each wheel event
// therefore gives exactly one note for `b`, then one for `a`.
TEST_F(InputTest, AddingTwiceKeepsOneEntryAtTheEndAndCancelsARemoval) {
  Noter a("a", notes);
  Noter b("b", notes);
  input.InputAddMouseReceiver(&a);
  input.InputAddMouseReceiver(&b);
  input.InputRemoveMouseReceiver(&a);
  input.InputAddMouseReceiver(&a);
  input.InputAddMouseReceiver(&a);
  feed.HandleEvent(Wheel(1, 0, 0));
  feed.HandleEvent(Wheel(2, 0, 0));
  input.ReadMouse();
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "b mouse 2 120 at 0,0 buttons 000",
                       "a mouse 2 120 at 0,0 buttons 000",
                       "b mouse 2 240 at 0,0 buttons 000",
                       "a mouse 2 240 at 0,0 buttons 000",
                   }));
}

// A, pressed before the focus loss, and B, pressed while lost, are never delivered. Only C,
// pressed after reacquisition, appears.
TEST_F(InputTest, LosingTheFocusLosesTheDevicesUntilTheWindowIsInFrontAgain) {
  Noter noter("k", notes);
  input.InputAddKeyReceiver(&noter);
  feed.HandleEvent(Key(SDL_SCANCODE_A, true));
  feed.HandleEvent(Focus(false));
  feed.HandleEvent(Key(SDL_SCANCODE_B, true));
  input.ReadKeyboard();  // lost: nothing, and acquiring fails in the back
  input.ReadKeyboard();
  EXPECT_TRUE(notes.empty());
  feed.HandleEvent(Focus(true));
  input.ReadKeyboard();  // not acquired: acquires
  feed.HandleEvent(Key(SDL_SCANCODE_C, true));
  input.ReadKeyboard();
  EXPECT_EQ(notes, (std::vector<std::string>{"k key 46 down ctrl00 shift00 alt0"}));
}

// Each return of the window to the front is counted once, when the mouse is
// acquired again: a press after it is known to follow the return.
TEST_F(InputTest, TheMouseCountsEachTimeItIsAcquiredAgain) {
  // The first acquisition after Start is not counted.
  input.ReadMouse();
  EXPECT_EQ(input.MouseReacquisitions(), 0u);
  for (uint32_t round = 1; round <= 2; ++round) {
    feed.HandleEvent(Focus(false));
    input.ReadMouse();  // lost; acquiring fails in the back
    input.ReadMouse();
    // While the window is in the back, repeated reads do not change the count.
    EXPECT_EQ(input.MouseReacquisitions(), round - 1);
    feed.HandleEvent(Focus(true));
    input.ReadMouse();
    input.ReadMouse();
    // Two reads after regaining focus raise the count by exactly one.
    EXPECT_EQ(input.MouseReacquisitions(), round);
  }
}

}  // namespace
