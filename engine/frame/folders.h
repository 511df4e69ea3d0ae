// The program's root folder and its private temporary folder.
#pragma once
#include <mutex>
#include <string>

#include "platform/core/result.h"

namespace VL3D::Game {

inline constexpr size_t kRootFolderSize = 260;

// The root folder from the current directory `currentDirectory` (the
// system's own form, UTF-8): the directory with a trailing backslash. E_FAIL, with root left empty, when the
// directory and its backslash do not fit in kRootFolderSize characters.
HRESULT MakeRootFolder(const char* currentDirectory, char (&root)[kRootFolderSize]);

// A folder of our own for the run, made on first request: "orvine.XXXXXX"
// under the system's temporary directory, or "temp.XXXXXX" in the program
// folder when there is none. Created with mkdtemp (mode 0700), so two
// instances never share one; Remove deletes only the folder this object made.
// Paths are real paths (the folder lies outside the program folder) and end
// with '/'; while the folder exists the file layer reads and writes below it
// as below the program folder. Safe to call from any thread.
class TempFolder {
 public:
  // programFolder: the real program folder, the fallback's parent.
  void SetFallbackParent(std::string programFolder);
  // The folder, made now if needed; empty when it cannot be made.
  std::string Get();
  // Deletes the folder with its contents (symbolic links are removed, not followed).
  void Remove();

 private:
  std::mutex mutex_;
  std::string fallbackParent_;
  std::string path_;
};

}  // namespace VL3D::Game
