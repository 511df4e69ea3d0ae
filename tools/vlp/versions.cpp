#include "platform/crypto/md5.h"
#include "platform/text/codepage.h"
#include "tools/vlp/commands.h"
#include "tools/vlp/folder_files.h"

#include <cstdio>

namespace vlp {

int Versions(const Args& args) {
  if (const std::string* option = FirstOption(args)) return UnknownOption(*option, "versions FOLDER");
  if (args.size() != 1) return Usage("versions FOLDER");
  std::vector<FolderFile> files;
  std::string error;
  if (!ListFolderFiles(args[0], files, error)) return Fail(error);
  // Printed only once every file has been read: no partial list.
  std::string list;
  for (const FolderFile& file : files) {
    std::string bytes;
    if (!ReadDiskFile(file.diskPath, bytes, error)) return Fail(error);
    platform::crypto::Md5Digest digest;
    if (!platform::crypto::Md5(bytes.data(), bytes.size(), digest)) return Fail("MD5 is not available");
    char hex[33];
    for (size_t i = 0; i < digest.size(); ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    // UTF-8 like every other output of the tool; the names keep their
    // backslashes, so the list converts to the engine's GBK form as it is.
    list += platform::text::GbkToUtf8(file.member) + ":" + std::string(hex, 32) + "\r\n";
  }
  if (std::fwrite(list.data(), 1, list.size(), stdout) != list.size() || std::fflush(stdout) != 0) {
    return Fail("cannot write to standard output");
  }
  return 0;
}

}  // namespace vlp
