// The dialogs of the desktop through the zenity tool, run as a child process
// with an argument vector (no shell). A tool that is missing, fails or is
// closed answers "cancelled". The argument building and the reading of its
// answers are separate functions so they can be checked without a display.
#pragma once
#include <string>
#include <vector>

#include "platform/dialog/child_output.h"
#include "platform/dialog/dialog_provider.h"

namespace platform::dialog {

std::vector<std::string> FileSelectionArguments(const FileDialogRequest& request);
FileDialogAnswer ReadFileSelection(const ChildResult& result, const FileDialogRequest& request);

std::vector<std::string> ColorSelectionArguments(uint32_t initial);
// "rgb(r,g,b)", "rgba(r,g,b,a)" or "#rrggbb"; anything else is not chosen.
ColorAnswer ReadColorSelection(const ChildResult& result, uint32_t initial);

class ZenityProvider final : public IDialogProvider {
 public:
  explicit ZenityProvider(std::string program = "zenity") : program_(std::move(program)) {}

  FileDialogAnswer ChooseFiles(const FileDialogRequest& request) override;
  ColorAnswer ChooseColor(uint32_t initial) override;

 private:
  std::string program_;
};

}  // namespace platform::dialog
