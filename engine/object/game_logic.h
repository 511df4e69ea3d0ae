// Base of the game logic that the application frame steps every frame (the
// client derives its logic object from it). Every operation is empty here.
#pragma once

namespace VL3D::Game {

class CVLGameLogic {
 public:
  virtual ~CVLGameLogic() = default;

  // Called on the game thread before the game's OnInit.
  virtual void Start() {}
  // Called when the frame loop has ended; closes connections.
  virtual void Stop() {}
  // At the start of every frame: pings and the socket poll.
  virtual void NetworkStep(float frameTime) {}
  // From the game's Update: the scene's per-frame work.
  virtual void SceneStep(float frameTime) {}
};

}  // namespace VL3D::Game
