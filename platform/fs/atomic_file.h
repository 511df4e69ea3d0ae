// Replacing a file so that readers see either the old or the new content,
// never a part: write a temporary file next to the target, sync it, rename it
// over the target, sync the folder. Until Commit() the target is untouched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::fs {

class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter() { Abandon(); }
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file beside targetPath (a real path). 0, or a
  // Windows error number.
  int32_t Open(const std::string& targetPath);
  // Appends at the current end; false when the system wrote less.
  bool Write(const void* data, size_t length);
  // Writes at an offset without moving the end used by Write().
  bool WriteAt(uint64_t offset, const void* data, size_t length);
  uint64_t position() const { return position_; }
  // Moves the end used by Write() (space before it is filled in later).
  void SetPosition(uint64_t offset) { position_ = offset; }
  // Syncs and renames into place. 0, or a Windows error number; on failure the
  // temporary file is removed and the target is as it was.
  int32_t Commit();
  // Removes the temporary file; the target stays as it was.
  void Abandon();

 private:
  int fd_ = -1;
  std::string target_;
  std::string temp_;
  uint64_t position_ = 0;
};

// Replaces (or creates) the file at realPath with the given bytes, atomically.
// 0, or a Windows error number.
int32_t ReplaceFileAtomically(const std::string& realPath, const void* data, size_t length);

// Renames an already written file over the target after syncing it, then
// syncs the folder (for callers that build the new file themselves).
int32_t RenameIntoPlace(const std::string& fromPath, const std::string& targetPath);

// Flushes a written file to the disk; false when it cannot be opened or synced.
bool SyncFile(const std::string& realPath);
// Flushes a folder's entries (new, renamed or removed names) to the disk.
void SyncFolder(const std::string& realFolder);
// SyncFolder for the folder that holds realPath.
void SyncFolderOf(const std::string& realPath);

}  // namespace platform::fs
