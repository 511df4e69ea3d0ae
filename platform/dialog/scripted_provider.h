// A dialog provider for tests: answers from a script, in order, and keeps the
// requests it was given. An empty script answers "cancelled".
#pragma once
#include <deque>
#include <mutex>

#include "platform/dialog/dialog_provider.h"

namespace platform::dialog {

class ScriptedProvider final : public IDialogProvider {
 public:
  void ScriptFiles(FileDialogAnswer answer);
  void ScriptColor(ColorAnswer answer);

  FileDialogAnswer ChooseFiles(const FileDialogRequest& request) override;
  ColorAnswer ChooseColor(uint32_t initial) override;

  std::vector<FileDialogRequest> FileRequests() const;
  std::vector<uint32_t> ColorRequests() const;

 private:
  mutable std::mutex mutex_;
  std::deque<FileDialogAnswer> files_;
  std::deque<ColorAnswer> colors_;
  std::vector<FileDialogRequest> fileRequests_;
  std::vector<uint32_t> colorRequests_;
};

}  // namespace platform::dialog
