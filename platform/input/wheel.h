// The mouse wheel as the engine counts it: notches of 120 units each.
#pragma once
#include <SDL2/SDL_events.h>

#include <cstdint>

namespace platform::input {

inline constexpr int32_t kWheelDelta = 120;

// Notches turned away from the user, whichever way the system reports them.
inline int32_t WheelNotches(const SDL_MouseWheelEvent& wheel) {
  return wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
}

}  // namespace platform::input
