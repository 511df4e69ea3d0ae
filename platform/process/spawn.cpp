#include "platform/process/spawn.h"

#include <dirent.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace platform::process {

bool Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir) {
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
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

bool OpenUrl(const std::string& url) {
  if (strncasecmp(url.c_str(), "http://", 7) != 0 && strncasecmp(url.c_str(), "https://", 8) != 0)
    return false;
  return Spawn("/usr/bin/xdg-open", {url}, "");
}

std::string FindProgramInFolder(const std::string& folder, const std::string& name) {
  std::string bare = name;
  if (bare.size() > 4 && strcasecmp(bare.c_str() + bare.size() - 4, ".exe") == 0)
    bare.resize(bare.size() - 4);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return "";
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0 || strcasecmp(entry->d_name, bare.c_str()) == 0) {
      std::string path = folder;
      if (!path.empty() && path.back() != '/') path += '/';
      path += entry->d_name;
      struct stat st {};
      if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR)) {
        found = path;
        break;
      }
    }
  }
  closedir(dir);
  return found;
}

}  // namespace platform::process
