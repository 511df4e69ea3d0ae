// How the script host shows a message box (owner none, OK button). The game
// object hands in the window layer's boxes; tests and headless runs use the
// recording notifier, which keeps every message and can echo it to stderr.
// A real box blocks the game thread until the user closes it.
#pragma once
#include <string>
#include <vector>

namespace VL3D {

class IMessageNotifier {
 public:
  virtual ~IMessageNotifier() = default;
  virtual void ShowMessage(const char* title, const char* text) = 0;
};

class RecordingNotifier final : public IMessageNotifier {
 public:
  struct Message {
    std::string title;
    std::string text;
  };

  explicit RecordingNotifier(bool echoToStderr = false) : echo_(echoToStderr) {}

  void ShowMessage(const char* title, const char* text) override;

  const std::vector<Message>& Messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  bool echo_;
  std::vector<Message> messages_;
};

}  // namespace VL3D
