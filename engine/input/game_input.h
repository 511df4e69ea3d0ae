// The game's input slot over the engine's input: started and stopped by the
// application frame on the game thread, its switches set each frame from the
// UI's flags, its buffers read after the game's Update. The feed is the one
// the main window fills with its events.
//
// Use: CVLGameInput input(game.Input(), inputFeed);
//      game.Subsystems().input = &input;
#pragma once
#include "engine/frame/game_subsystems.h"
#include "engine/input/input.h"

namespace VL3D::Game {

class CVLGameInput final : public IGameInput {
 public:
  // input and feed must outlive the adapter.
  CVLGameInput(CVLInput& input, platform::input::InputFeed& feed) : input_(input), feed_(feed) {}

  HRESULT Start(CVLBaseGame&) override { return input_.Start(&feed_); }
  void Stop() override { input_.Stop(); }
  void SetMouseEnabled(bool enabled) override { input_.SetMouseSwitch(enabled); }
  void SetKeyboardEnabled(bool enabled) override { input_.SetKeyboardSwitch(enabled); }
  void ReadKeyboard() override { input_.ReadKeyboard(); }
  void ReadMouse() override { input_.ReadMouse(); }

 private:
  CVLInput& input_;
  platform::input::InputFeed& feed_;
};

}  // namespace VL3D::Game
