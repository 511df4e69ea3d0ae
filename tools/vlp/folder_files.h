// The files below a folder as package members: the path relative to the
// folder with backslashes, in GBK (the engine's own form of names).
#pragma once
#include <string>
#include <vector>

namespace vlp {

struct FolderFile {
  std::string member;    // GBK, backslashes
  std::string display;   // UTF-8, as the user sees it
  std::string diskPath;  // real path
};

// Every regular file below folder, ordered by member name. False with a
// message when the folder cannot be read or a name has no GBK form or is too
// long.
bool ListFolderFiles(const std::string& folder, std::vector<FolderFile>& files, std::string& error);

// Reads a whole file; false with a message.
bool ReadDiskFile(const std::string& path, std::string& bytes, std::string& error);

// The text of a version list given to a command: a version file (such as
// config.vlp: 16 header bytes, then the deflated list) or a list text as
// `vlp versions` prints it. Names come back in GBK, as the engine reads them;
// a text that is not UTF-8 is taken to be GBK already. False with a message.
bool ReadListText(const std::string& path, std::string& gbkText, std::string& error);

// A member name typed by the user (UTF-8, '/' or '\') in GBK with backslashes;
// false when it has no GBK form.
bool MemberFromUtf8(const std::string& utf8, std::string& member);

}  // namespace vlp
