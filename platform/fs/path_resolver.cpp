/*
 * Maps engine paths (GBK, with either slash, perhaps absolute) to real paths below one program
 * folder, matching each name without regard to ASCII letter case. Resolve strips and checks the
 * prefix, converts to UTF-8 and hands the rest to Walk, which normalizes the names, finds each one
 * on disk and lets InsideFolder check where links lead. ResolveEnginePath works from one
 * process-wide state and uses the temporary folder's resolver, the program folder's, or an exact
 * match among the files chosen in a dialog.
 */
#include "platform/fs/path_resolver.h"

#include "platform/fs/win_error.h"
#include "platform/text/codepage.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace platform::fs {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string RealPathOr(const std::string& path, const std::string& fallback) {
  // realpath with a null buffer allocates its result, which the unique_ptr frees; the fallback
  // covers paths that cannot be resolved, such as a name that does not exist yet.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : fallback;
}

std::string Join(const std::string& folder, std::string_view name) {
  std::string out = folder;
  // Join("/", "a") gives "/a", and Join("/d", "a") gives "/d/a".
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of folder named like `name` ignoring letter case: the exact name
// when it exists, else the first match in byte order (so the choice does not
// depend on the order the file system lists entries in).
bool FindEntry(const std::string& folder, const std::string& name, std::string& found) {
  struct stat st;
  // lstat is used, so an exact name that is a dangling link still counts as present.
  if (lstat(Join(folder, name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool any = false;
  while (const dirent* e = readdir(dir)) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    if (!EqualsIgnoringAsciiCase(entry, name)) continue;
    // "Data" and "data" both match "DATA"; "Data" wins because 'D' sorts before 'd'.
    if (!any || entry < found) found = entry;
    any = true;
  }
  closedir(dir);
  return any;
}

// True when path begins with the folder's own bytes followed by a separator
// (either kind) or nothing.
bool StartsWithFolder(std::string_view path, std::string_view folder) {
  if (folder == "/") return !path.empty() && path.front() == '/';
  if (path.substr(0, folder.size()) != folder) return false;
  // With folder "/game", both "/game" and "/game\\a" match, but "/gamex" does not.
  return path.size() == folder.size() || path[folder.size()] == '/' || path[folder.size()] == '\\';
}

// One mutex guards all three members; the resolvers are shared_ptr so a caller can keep using one
// while another thread replaces it.
struct ProgramFolderState {
  std::mutex mutex;
  std::shared_ptr<const PathResolver> resolver;
  std::shared_ptr<const PathResolver> temporary;  // none until the run makes one
  std::set<std::string> chosenFiles;              // files the user chose in a dialog
};

ProgramFolderState& State() {
  static ProgramFolderState state;
  return state;
}

std::shared_ptr<const PathResolver> CurrentResolver() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.resolver) {
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    // Until SetProgramFolder runs, the working directory serves as the program folder, or "." when
    // getcwd fails.
    state.resolver = std::make_shared<PathResolver>(cwd ? std::string(cwd.get()) : std::string("."));
  }
  return state.resolver;
}

// The temporary folder's resolver when the path begins with that folder.
std::shared_ptr<const PathResolver> TemporaryResolverFor(std::string_view enginePath) {
  std::shared_ptr<const PathResolver> temporary;
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // The pointer is copied under the lock and examined after the lock is released.
    temporary = state.temporary;
  }
  // A temporary folder at the root would claim every absolute path, so it is never used.
  if (!temporary || temporary->folder() == "/" || !StartsWithFolder(enginePath, temporary->folder())) {
    return nullptr;
  }
  return temporary;
}

// The path in the system's form when it names a file the user chose.
bool IsChosenFile(std::string_view enginePath, std::string& realPath) {
  std::string utf8 = text::GbkToUtf8(enginePath);
  // The lookup is an exact byte match after the same conversion as Resolve, with no letter-case
  // folding and no handling of "." or "..".
  if (utf8.find('?') != std::string::npos) return false;
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (state.chosenFiles.count(utf8) == 0) return false;
  realPath = std::move(utf8);
  return true;
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Strings of different length never match; otherwise each pair of bytes is compared after
  // FoldAscii.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

PathResolver::PathResolver(std::string folder) {
  if (folder.empty()) folder = ".";
  // A relative folder is taken against the working directory at construction time.
  if (folder.front() != '/') {
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (cwd) folder = Join(cwd.get(), folder);
  }
  folder_ = WithoutTrailingSlashes(std::move(folder));
  // folder_ keeps the spelling used for prefix checks, while realFolder_ has links resolved for
  // InsideFolder; when realpath fails the two are the same.
  realFolder_ = RealPathOr(folder_, folder_);
}

int32_t PathResolver::Resolve(std::string_view enginePath, ResolveFor mode, std::string& realPath) const {
  realPath.clear();
  // The length is checked on the engine bytes, before conversion.
  if (enginePath.size() > kMaxEnginePath) return kErrorFilenameTooLong;
  // An embedded zero would cut the C string that the system calls see.
  if (enginePath.find('\0') != std::string_view::npos) return kErrorInvalidName;
  // A root folder taken from the system is UTF-8 already; converting it as
  // GBK would name another folder, so such a prefix is removed first.
  if (StartsWithFolder(enginePath, folder_)) {
    // Folder "/srv/game" and path "/srv/game\\Data\\a.scn" leave "Data\\a.scn" once the separators
    // are dropped.
    enginePath.remove_prefix(folder_ == "/" ? 1 : folder_.size());
    while (!enginePath.empty() && (enginePath.front() == '/' || enginePath.front() == '\\')) {
      enginePath.remove_prefix(1);
    }
  }
  std::string utf8 = text::GbkToUtf8(enginePath);
  // The converter marks bytes that are not GBK with '?', which no file name
  // may hold; refuse rather than open another file.
  if (utf8.find('?') != std::string::npos) return kErrorInvalidName;
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  std::string_view rest(utf8);
  // A drive letter such as "C:/x" is refused.
  if (rest.size() >= 2 && rest[1] == ':') return kErrorAccessDenied;  // another drive
  if (!rest.empty() && rest.front() == '/') {
    // Absolute: only names below the program folder are ours.
    std::string_view prefix(folder_);
    if (prefix == "/") {
      // With the root as program folder every absolute path is ours, so only the leading slash
      // goes.
      rest.remove_prefix(1);
    } else if (rest.substr(0, prefix.size()) == prefix &&
               (rest.size() == prefix.size() || rest[prefix.size()] == '/')) {
      rest.remove_prefix(prefix.size());
    } else {
      return kErrorAccessDenied;
    }
  }
  // A relative rest is taken below the program folder.
  return Walk(rest, mode, realPath);
}

int32_t PathResolver::Walk(std::string_view relative, ResolveFor mode, std::string& realPath) const {
  std::vector<std::string> parts;
  while (!relative.empty()) {
    size_t slash = relative.find('/');
    std::string_view part = relative.substr(0, slash);
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    // Names are normalized before the disk is touched: "a/./b/../c" leaves {"a", "c"}. A ".." with
    // nothing left to drop, as in "../x", is refused.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return kErrorAccessDenied;
      parts.pop_back();
      continue;
    }
    if (part.size() > NAME_MAX) return kErrorFilenameTooLong;
    parts.emplace_back(part);
  }
  std::string current = folder_;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string found;
    if (!FindEntry(current, parts[i], found)) {
      if (!last) return kErrorPathNotFound;
      // Only the last name may be missing, and only when writing; it is then used as spelled.
      if (mode == ResolveFor::kRead) return kErrorFileNotFound;
      found = parts[i];
    }
    current = Join(current, found);
    if (current.size() >= PATH_MAX) return kErrorFilenameTooLong;
    // Every name but the last must be a folder.
    if (!last && !IsDirectory(current)) return kErrorPathNotFound;
  }
  // ".." was removed by name only, so links along the way are checked here by where they really
  // lead.
  if (!InsideFolder(current, mode)) return kErrorAccessDenied;
  realPath = std::move(current);
  return 0;
}

// Links may point anywhere; what they reach must still be ours.
bool PathResolver::InsideFolder(const std::string& path, ResolveFor mode) const {
  std::string real = RealPathOr(path, std::string());
  if (real.empty()) {
    // A missing file can only be made, so for writing its parent folder is checked instead.
    if (mode == ResolveFor::kRead) return false;
    size_t slash = path.rfind('/');
    std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    real = RealPathOr(parent, std::string());
    if (real.empty()) return false;
  }
  if (realFolder_ == "/") return true;
  // The character after the folder must be '/', so "/srv/gamex" is not inside "/srv/game".
  return real == realFolder_ ||
         (real.compare(0, realFolder_.size(), realFolder_) == 0 && real[realFolder_.size()] == '/');
}

void SetProgramFolder(const std::string& folder) {
  // Built before taking the lock, since construction calls getcwd and realpath; resolvers already
  // handed out keep the old folder.
  auto resolver = std::make_shared<const PathResolver>(folder);
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.resolver = std::move(resolver);
}

std::string ProgramFolder() {
  // Returns the spelling as set, not the one with links resolved.
  return CurrentResolver()->folder();
}

void SetTemporaryFolder(const std::string& folder) {
  // An empty name leaves the current temporary folder in place.
  if (folder.empty()) return;
  auto resolver = std::make_shared<const PathResolver>(folder);
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.temporary = std::move(resolver);
}

void ClearTemporaryFolder(const std::string& folder) {
  // The given folder is normalized like a resolver's (made absolute, trailing slashes dropped), so
  // "/tmp/run/" clears "/tmp/run"; any other folder leaves the current one set.
  const std::string given = PathResolver(folder).folder();
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (state.temporary && state.temporary->folder() == given) state.temporary.reset();
}

void AllowChosenFile(const std::string& realPath) {
  // Only absolute paths are recorded, and IsChosenFile matches them byte for byte.
  if (realPath.empty() || realPath.front() != '/') return;
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.chosenFiles.insert(realPath);
}

int32_t ResolveEnginePath(std::string_view enginePath, ResolveFor mode, std::string& realPath) {
  // A path inside the temporary folder is resolved there and never falls back.
  if (auto temporary = TemporaryResolverFor(enginePath))
    return temporary->Resolve(enginePath, mode, realPath);
  const int32_t result = CurrentResolver()->Resolve(enginePath, mode, realPath);
  // The chosen files are consulted only when the program folder's resolver denied access. The
  // length limit is repeated here because IsChosenFile has none.
  if (result == kErrorAccessDenied && enginePath.size() <= kMaxEnginePath &&
      IsChosenFile(enginePath, realPath)) {
    return 0;
  }
  return result;
}

}  // namespace platform::fs
