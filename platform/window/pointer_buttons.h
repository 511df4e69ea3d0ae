// The pointer's buttons as the display server has them now, not as the
// events read so far tell: a press may be read well after the hand let go.
#pragma once
#include <SDL2/SDL_video.h>

namespace platform::window {

// Whether the left button is held at this moment. True where the video
// driver cannot be asked (the caller then goes by the press it read).
bool LeftButtonHeldNow(SDL_Window* window);

}  // namespace platform::window
