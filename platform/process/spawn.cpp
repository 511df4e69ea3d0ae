/*
 * Starts programs with posix_spawn from an argv built out of the program path and its arguments,
 * in an optional working folder, with descriptors above stderr closed and signals reset for the
 * child. OpenUrl hands only http and https addresses to xdg-open through Spawn. FindInFolder scans
 * a folder once and keeps the best-ranked regular file whose name matches without regard to ASCII
 * case, so the result does not depend on readdir's order.
 */
#include "platform/process/spawn.h"

#include "platform/process/child_signals.h"

#include <dirent.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace platform::process {

bool Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir) {
  // argv needs non-const char pointers; these copies give them and stay alive until posix_spawn
  // returns.
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(program);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  // The started program outlives us: it must not keep our files, sockets or
  // locks open just because they lack close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  pid_t pid = 0;
  // posix_spawn returns 0 or an error number; -1 stands for attributes that could not be set.
  int rc = ResetSignalsForChild(&attributes)
               ? posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
               : -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

bool OpenUrl(const std::string& url) {
  if (strncasecmp(url.c_str(), "http://", 7) != 0 && strncasecmp(url.c_str(), "https://", 8) != 0)
    return false;
  return Spawn("/usr/bin/xdg-open", {url}, "");
}

namespace {

// 0 for the exact name, 1 for the exact bare name, 2 for any other match in
// another letter case, -1 for no match.
int MatchRank(const char* entry, const std::string& name, const std::string& bare) {
  if (name == entry) return 0;
  if (bare == entry) return 1;
  if (strcasecmp(entry, name.c_str()) == 0 || strcasecmp(entry, bare.c_str()) == 0) return 2;
  return -1;
}

std::string FindInFolder(const std::string& folder, const std::string& name, bool runnable) {
  std::string bare = name;
  // "wendrel.exe" becomes "wendrel"; a name of only ".exe" is too short and stays whole.
  if (bare.size() > 4 && strcasecmp(bare.c_str() + bare.size() - 4, ".exe") == 0)
    bare.resize(bare.size() - 4);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return "";
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::string found;
  // Rank 3 means no match has been found yet.
  int foundRank = 3;
  while (dirent* entry = readdir(dir)) {
    const int rank = MatchRank(entry->d_name, name, bare);
    if (rank < 0 || rank > foundRank) continue;
    // Among equal ranks, the byte-smaller file name wins: "WENDREL" beats "Wendrel", because 'E'
    // sorts before 'e'.
    if (rank == foundRank && !found.empty() &&
        found.compare(prefix.size(), std::string::npos, entry->d_name) <= 0)
      continue;
    const std::string path = prefix + entry->d_name;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts, while folders and devices
    // are skipped.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Only the owner's execute bit is tested.
    if (runnable && (st.st_mode & S_IXUSR) == 0) continue;
    found = path;
    foundRank = rank;
  }
  closedir(dir);
  return found;
}

}  // namespace

std::string FindProgramInFolder(const std::string& folder, const std::string& name) {
  return FindInFolder(folder, name, true);
}

std::string FindProgramFileInFolder(const std::string& folder, const std::string& name) {
  return FindInFolder(folder, name, false);
}

}  // namespace platform::process
