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

  // Creates the temporary file beside targetPath (a real path). The new file
  // gets the permission bits of the file it replaces; a file made anew gets
  // newFileMode less the umask. 0, or a Windows error number.
  int32_t Open(const std::string& targetPath, uint32_t newFileMode = 0666);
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

// Replaces (or creates) the file at realPath with the given bytes, atomically,
// with the modes of AtomicFileWriter::Open. 0, or a Windows error number.
int32_t ReplaceFileAtomically(const std::string& realPath, const void* data, size_t length,
                              uint32_t newFileMode = 0666);

// True for the name of a writer's temporary file ("<name>.tmp<pid>.<n>"),
// with the process that made it.
bool IsTemporaryFileName(const std::string& fileName, long* pid);

// Removes the temporary files below realFolder that a process which no
// longer runs left behind (it was killed between Open and Commit). Symbolic
// links are not followed.
void RemoveAbandonedTemporaryFiles(const std::string& realFolder);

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
