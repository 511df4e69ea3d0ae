// The common file and colour dialogs behind one interface: the real provider
// runs a dialog tool as a child process (zenity_provider.h), tests script the
// answers (scripted_provider.h). Every request gets an answer; a dialog that
// cannot be shown answers "cancelled".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::dialog {

enum class FileDialogKind { kOpen, kOpenMultiple, kSave };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::kOpen;
  std::string title;                  // UTF-8
  std::string filterName;             // UTF-8, e.g. "Scene File(*.scn)"
  std::vector<std::string> patterns;  // e.g. "*.scn"
  // Save: appended (after a dot) to a chosen name without an extension.
  std::string defaultExtension;
};

struct FileDialogAnswer {
  bool chosen = false;
  // Absolute paths in the system's form (UTF-8); one unless several were asked for.
  std::vector<std::string> paths;
};

struct ColorAnswer {
  bool chosen = false;
  uint32_t color = 0;  // 0x00BBGGRR
};

class IDialogProvider {
 public:
  virtual ~IDialogProvider() = default;
  // Modal: returns when the user is done.
  virtual FileDialogAnswer ChooseFiles(const FileDialogRequest& request) = 0;
  // initial is 0x00BBGGRR.
  virtual ColorAnswer ChooseColor(uint32_t initial) = 0;
};

}  // namespace platform::dialog
