// The game's side of the global script functions: music and sounds on the
// audio player, the main window's cursor, hit-test areas, flashing and
// clipboard (run on the window's thread), the frame rate, and the end of the
// client.
#pragma once
#include <functional>

#include "engine/audio/audio_player.h"
#include "engine/frame/base_game.h"
#include "engine/script/host/client_services.h"

namespace VL3D::Game {

class CVLMainWindow;

class GameScriptClientServices final : public IScriptClientServices {
 public:
  using WindowSource = std::function<CVLMainWindow*()>;

  GameScriptClientServices(CVLBaseGame& game, AudioPlayer& audio, WindowSource window)
      : game_(game), audio_(audio), window_(std::move(window)) {}

  bool PlayMusic(const char* fileOrUrl) override;
  bool PlaySound(const char* file) override;
  bool PauseMusic(bool resume) override;
  bool StopMusic() override;
  bool SetMusicLoopMode(bool loop) override;
  bool SetMusicVolume(float volume) override;

  void GetCursorPos(int32_t& x, int32_t& y) override;
  void ExitClient() override;
  void SetHitTestCaptionRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void SetHitTestSizeBoxSize(int32_t width, int32_t height) override;
  void FlashWindow(bool flash) override;
  float Fps() override { return game_.Fps(); }
  bool SetClipboardText(const std::u16string& text) override;
  bool GetClipboardText(std::u16string& text) override;

 private:
  CVLBaseGame& game_;
  AudioPlayer& audio_;
  WindowSource window_;
};

}  // namespace VL3D::Game
