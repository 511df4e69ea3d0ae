/*
 * Forwards the script host's global functions to the audio player, the base game and the main
 * window. Every window call first asks the source given at construction for the window. With no
 * source or no window, the call returns false, leaves its outputs at zero or does nothing. Cursor
 * and clipboard work runs inside CallOnWindowThread and writes into captured locals, which are
 * read once that call has returned.
 */
#include "client/game/script_client_services.h"

#include <SDL.h>

#include "engine/frame/thread_messages.h"
#include "engine/window/main_window.h"
#include "platform/window/clipboard.h"

namespace VL3D::Game {

bool GameScriptClientServices::PlayMusic(const char* fileOrUrl) {
  return AudioPlayMusic(audio_, fileOrUrl) == S_OK;
}

bool GameScriptClientServices::PlaySound(const char* file) {
  return AudioPlaySound(audio_, file) == S_OK;
}

// The script's flag means resume while the player's means pause, so it is inverted:
// PauseMusic(true) from a script resumes the music.
bool GameScriptClientServices::PauseMusic(bool resume) {
  return audio_.PauseMusic(!resume);
}

bool GameScriptClientServices::StopMusic() {
  // Without an audio system there is nothing to stop, and the script is told so with false.
  if (!audio_.HasSystem()) return false;
  AudioStopMusic(audio_, true);
  return true;
}

bool GameScriptClientServices::SetMusicLoopMode(bool loop) {
  if (!audio_.HasSystem()) return false;
  audio_.SetMusicLoopMode(loop);
  return true;
}

bool GameScriptClientServices::SetMusicVolume(float volume) {
  return audio_.SetMusicVolume(volume);
}

void GameScriptClientServices::GetCursorPos(int32_t& x, int32_t& y) {
  // Zeroed first, so a missing window reports the cursor at (0, 0).
  x = y = 0;
  CVLMainWindow* window = window_ ? window_() : nullptr;
  if (window == nullptr) return;
  int mx = 0;
  int my = 0;
  window->Window().CallOnWindowThread([&] { SDL_GetMouseState(&mx, &my); });
  x = mx;
  y = my;
}

void GameScriptClientServices::ExitClient() {
  // The client is not stopped here: WMU_STOP is posted to the main window and handled there.
  game_.PostMainWindowMessage(WMU_STOP, 0, 0);
}

void GameScriptClientServices::SetHitTestCaptionRect(int32_t left, int32_t top, int32_t right,
                                                     int32_t bottom) {
  // The window keeps the rectangle as left, top, width, height; scripts pass
  // the last two in those slots (a negative one counts from the far edge).
  if (CVLMainWindow* window = window_ ? window_() : nullptr) {
    window->HitTestLayout().SetCaptionRect(left, top, right, bottom);
  }
}

void GameScriptClientServices::SetHitTestSizeBoxSize(int32_t width, int32_t height) {
  if (CVLMainWindow* window = window_ ? window_() : nullptr)
    window->HitTestLayout().SetGripSize(width, height);
}

void GameScriptClientServices::FlashWindow(bool flash) {
  // Flashing starts only while the window is inactive; stopping always works.
  if (flash) {
    game_.RequestFlash();
  } else {
    game_.StopFlash();
  }
}

bool GameScriptClientServices::SetClipboardText(const std::u16string& text) {
  CVLMainWindow* window = window_ ? window_() : nullptr;
  if (window == nullptr) return false;
  bool stored = false;
  window->Window().CallOnWindowThread([&] { stored = platform::window::SetClipboardUtf16(text); });
  return stored;
}

bool GameScriptClientServices::GetClipboardText(std::u16string& text) {
  CVLMainWindow* window = window_ ? window_() : nullptr;
  if (window == nullptr) return false;
  text.clear();
  window->Window().CallOnWindowThread([&] { text = platform::window::GetClipboardUtf16(); });
  // An empty clipboard and a failed read both give false, because only the text's emptiness is
  // checked.
  return !text.empty();
}

}  // namespace VL3D::Game
