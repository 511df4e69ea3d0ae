// The updater's files in the program folder: the version file, the main
// package and its rebuilt copy, and the loose files. Names are engine names
// (GBK, backslashes); nothing outside the folder is ever touched.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "updater/core/update_record.h"

namespace Wendrel {

inline constexpr char kVersionFileName[] = "config.vlp";
inline constexpr char kPackageName[] = "Content.vlp";
inline constexpr char kRebuiltPackageName[] = "__Content.vlp";
inline constexpr char kPackageBackupName[] = "Content_bak.vlp";

class ProgramFiles {
 public:
  // folder: the program folder as a real directory path; it becomes the
  // process's program folder, which the engine's file layer resolves in.
  explicit ProgramFiles(const std::string& folder);
  virtual ~ProgramFiles() = default;

  const std::string& Folder() const { return folder_; }

  HRESULT ReadWhole(std::string_view name, std::string* bytes);
  // Written to a temporary file beside it, synced, then renamed over the old
  // one, so a crash leaves either the old or the new file. Missing folders on
  // the way are created. A replaced file keeps its mode; a new file named as
  // one of the programs is made runnable.
  HRESULT WriteWhole(std::string_view name, std::string_view bytes);
  // A file that is not there counts as removed.
  HRESULT Remove(std::string_view name);

  // A swap interrupted after the old package was moved aside leaves only the
  // backup: put it back.
  void RestoreInterruptedSwap();
  // Removes the temporary files a killed run left anywhere in the folder.
  void RemoveAbandonedTemporaryFiles();

  // Rebuilds "Content.vlp" with the package members of records into
  // "__Content.vlp"; progress gets (index, total) after every member. The
  // members' data is moved out of the records (the loose files' stays), so
  // the run holds each download once.
  using PackProgress = std::function<void(size_t index, size_t total)>;
  HRESULT RebuildPackage(std::vector<UpdateRecord>& records, const PackProgress& progress);
  void DiscardRebuiltPackage();
  // Puts "__Content.vlp" in the place of "Content.vlp": the new file is
  // synced, the old one kept as "Content_bak.vlp", the new one renamed over
  // the old one; on any failure the old package is back in place.
  HRESULT SwapInRebuiltPackage();

 protected:
  // rename(2) and link(2) of two paths in the folder; tests make them fail.
  virtual int RenameFile(const std::string& from, const std::string& to);
  virtual int LinkFile(const std::string& from, const std::string& to);

 private:
  // 0 with the real path, or the resolver's Windows error number.
  int32_t Resolve(std::string_view name, bool forWrite, std::string* realPath) const;
  HRESULT MakeParentFolders(std::string_view name);

  std::string folder_;
};

}  // namespace Wendrel
