// What the global script functions ask of the client besides requests: the
// music and sound player, the main window (cursor, hit-test areas, flashing,
// ending the client), the frame rate and the clipboard. The game object
// hands in its own; without one every operation reports that nothing is
// there (false, 0). Results are in the scripts' sense: true = done.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/window/text_clipboard.h"

namespace VL3D {

class IScriptClientServices {
 public:
  virtual ~IScriptClientServices() = default;

  // Music and sounds.
  virtual bool PlayMusic(const char* fileOrUrl) { return false; }
  virtual bool PlaySound(const char* file) { return false; }
  // resume false asks a playing stream to pause, true a paused one to resume.
  virtual bool PauseMusic(bool resume) { return false; }
  virtual bool StopMusic() { return false; }
  virtual bool SetMusicLoopMode(bool loop) { return false; }
  virtual bool SetMusicVolume(float volume) { return false; }

  // The main window.
  virtual void GetCursorPos(int32_t& x, int32_t& y) { x = y = 0; }
  virtual void ExitClient() {}
  virtual void SetHitTestCaptionRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {}
  virtual void SetHitTestSizeBoxSize(int32_t width, int32_t height) {}
  // false stops the flashing; true starts it unless the window is active.
  virtual void FlashWindow(bool flash) {}
  virtual float Fps() { return 0.0f; }

  // Puts UTF-16 text on the system clipboard.
  virtual bool SetClipboardText(const std::u16string& text) { return false; }
  // The UTF-16 text on the system clipboard; false when there is none.
  virtual bool GetClipboardText(std::u16string& text) { return false; }
};

// The edit fields' clipboard: the one of the services in use when asked.
class ClientServicesClipboard final : public UI::ITextClipboard {
 public:
  explicit ClientServicesClipboard(IScriptClientServices* const& services) : services_(services) {}
  bool Put(std::u16string_view text) override { return services_->SetClipboardText(std::u16string(text)); }
  bool Take(std::u16string& text) override { return services_->GetClipboardText(text); }

 private:
  IScriptClientServices* const& services_;
};

// A clipboard kept in memory, for tests and headless runs.
class MemoryClipboardServices : public IScriptClientServices {
 public:
  bool SetClipboardText(const std::u16string& text) override {
    clipboard = text;
    return true;
  }
  bool GetClipboardText(std::u16string& text) override {
    text = clipboard;
    return !text.empty();
  }
  std::u16string clipboard;
};

}  // namespace VL3D
