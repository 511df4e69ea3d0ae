// What the game script interface asks of the home scene's camera and
// drawing, and of the web view shown in the home. The client implements it
// over its scene and web render; the logic object hands it to the scripts.
#pragma once
#include <cstdint>
#include <string>

namespace VL3D::Game {

// The camera's move and turn codes (those of its arrow keys).
inline constexpr int32_t kCameraMoveForward = 1;
inline constexpr int32_t kCameraMoveBack = 2;
inline constexpr int32_t kCameraTurnLeft = 3;
inline constexpr int32_t kCameraTurnRight = 4;

class IHomeView {
 public:
  virtual ~IHomeView() = default;

  virtual bool EditMode() const = 0;
  // Clears the scene camera's move and turn, then sets these (0: none).
  virtual void SetCameraMotion(int32_t move, int32_t turn) = 0;
  // Clears the move and turn, then zooms by the amount.
  virtual void ZoomCamera(float amount) = 0;
  // Stops the orbit motion, then turns (0: none).
  virtual void RotateCamera(int32_t turn) = 0;

  // The home's whole drawing pass on or off.
  virtual void SetRenderHome(bool on) = 0;
  virtual bool RenderHome() const = 0;

  // A page opened in the web view for video; false when it was not opened.
  virtual bool PlayVideo(const std::string& url, bool autoInput) = 0;
  // A mouse message (0x200 move, 0x201 left down, 0x202 left up) to the
  // video player inside the page or to the page itself.
  virtual void PostWebMouse(bool toPlayer, uint32_t message, uint32_t flags, int32_t x, int32_t y) = 0;
};

}  // namespace VL3D::Game
