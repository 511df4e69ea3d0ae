/*
 * A test double for the dialog provider. Answers queued by ScriptFiles and ScriptColor are handed
 * out first in, first out by ChooseFiles and ChooseColor, which also record each request;
 * FileRequests and ColorRequests return copies of those records. One mutex guards all four
 * containers.
 */
#include "platform/dialog/scripted_provider.h"

namespace platform::dialog {

void ScriptedProvider::ScriptFiles(FileDialogAnswer answer) {
  std::lock_guard lock(mutex_);
  files_.push_back(std::move(answer));
}

void ScriptedProvider::ScriptColor(ColorAnswer answer) {
  std::lock_guard lock(mutex_);
  colors_.push_back(answer);
}

FileDialogAnswer ScriptedProvider::ChooseFiles(const FileDialogRequest& request) {
  std::lock_guard lock(mutex_);
  fileRequests_.push_back(request);
  if (files_.empty()) return {};
  FileDialogAnswer answer = std::move(files_.front());
  files_.pop_front();
  return answer;
}

ColorAnswer ScriptedProvider::ChooseColor(uint32_t initial) {
  std::lock_guard lock(mutex_);
  colorRequests_.push_back(initial);
  // An empty colour script answers cancelled and hands back the initial colour.
  if (colors_.empty()) return ColorAnswer{false, initial};
  const ColorAnswer answer = colors_.front();
  colors_.pop_front();
  return answer;
}

std::vector<FileDialogRequest> ScriptedProvider::FileRequests() const {
  std::lock_guard lock(mutex_);
  return fileRequests_;
}

std::vector<uint32_t> ScriptedProvider::ColorRequests() const {
  std::lock_guard lock(mutex_);
  return colorRequests_;
}

}  // namespace platform::dialog
