// The components' files in the program folder: whole-file reads, atomic
// writes, renames over the old file, the package rebuild and its swap. Names
// are engine names ("com\12.vlp"); they are resolved inside the program
// folder and nowhere else.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/package/change_record.h"
#include "platform/core/result.h"
#include "platform/fs/path_resolver.h"

namespace VL3D::Game {

class ComponentFiles {
 public:
  // programFolder: the program folder as a real directory path.
  explicit ComponentFiles(std::string programFolder);
  virtual ~ComponentFiles() = default;
  ComponentFiles(const ComponentFiles&) = delete;
  ComponentFiles& operator=(const ComponentFiles&) = delete;

  // Makes the "com" folder when it is missing.
  HRESULT MakeComponentFolder();
  HRESULT Read(std::string_view name, std::string* bytes) const;
  // Created or replaced as one step: a failure leaves the old file as it was.
  HRESULT Write(std::string_view name, std::string_view bytes);
  // Renames from over to (which may exist): to holds the old or the new file
  // at every moment, never nothing.
  HRESULT MoveOver(std::string_view from, std::string_view to);
  // A file that is not there counts as removed.
  void Remove(std::string_view name);

  // Rebuilds the component's package into its new-package name with the
  // changes; new members are stored raw. On failure the new file is removed.
  HRESULT RebuildPackage(uint32_t id, const std::vector<ChangeRecord>& changes);
  // Puts the rebuilt package in place of the old one, which is kept under the
  // backup name until the new one is there. On failure the old package is in
  // place, and neither the backup nor the rebuilt file is left.
  HRESULT SwapInRebuiltPackage(uint32_t id);

 protected:
  // The system calls, which tests make fail: 0 on success.
  virtual int RenameFile(const std::string& from, const std::string& to);
  // 0, or a Windows error number.
  virtual int32_t WriteFile(const std::string& realPath, std::string_view bytes);

 private:
  int32_t Resolve(std::string_view name, platform::fs::ResolveFor mode, std::string* realPath) const;

  platform::fs::PathResolver resolver_;
};

}  // namespace VL3D::Game
