/*
 * Turns folders, files and typed names into the GBK, backslash-separated member names the engine
 * uses. ListFolderFiles walks a folder recursively and converts each relative path through
 * MemberFromUtf8. ReadDiskFile loads whole files and is also the reader behind ReadListText, which
 * accepts either a version file or a list text.
 */
#include "tools/vlp/folder_files.h"

#include "engine/package/version_file.h"
#include "engine/package/version_list.h"
#include "platform/text/codepage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vlp {

bool MemberFromUtf8(const std::string& utf8, std::string& member) {
  member = platform::text::Utf8ToGbk(utf8);
  // Characters without a GBK form come back as '?'.
  if (platform::text::GbkToUtf8(member) != utf8) return false;
  // Separators are replaced after the round-trip check, so '/' and '\' in the input both end up as
  // '\'.
  std::replace(member.begin(), member.end(), '/', '\\');
  return true;
}

bool ListFolderFiles(const std::string& folder, std::vector<FolderFile>& files, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = "'" + folder + "' is not a folder";
    return false;
  }
  fs::recursive_directory_iterator it(folder, ec), end;
  // Iterator errors end the loop through ec and are reported after it, so a partly read folder
  // never counts as a full listing.
  for (; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    FolderFile file;
    file.display = it->path().lexically_relative(folder).generic_string();
    file.diskPath = it->path().string();
    if (!MemberFromUtf8(file.display, file.member)) {
      error = "the file name '" + file.display + "' cannot be written in the GBK code page";
      return false;
    }
    // The length limit is checked on the GBK bytes, not on the UTF-8 display name.
    if (file.member.size() > VL3D::kMaxVersionNameLength) {
      error = "the file name '" + file.display + "' is longer than 258 bytes";
      return false;
    }
    files.push_back(std::move(file));
  }
  if (ec) {
    error = "cannot read the folder '" + folder + "': " + ec.message();
    return false;
  }
  // Sorting by GBK member gives an order that does not depend on directory iteration, so the
  // versions command prints the same list each time.
  std::sort(files.begin(), files.end(),
            [](const FolderFile& a, const FolderFile& b) { return a.member < b.member; });
  return true;
}

bool ReadDiskFile(const std::string& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "'" + path + "' is not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read '" + path + "'";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Only bad() counts as a read error; reaching end of file is the normal way the copy stops.
  if (in.bad()) {
    error = "cannot read '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace vlp

namespace vlp {

bool ReadListText(const std::string& path, std::string& gbkText, std::string& error) {
  std::string bytes;
  if (!ReadDiskFile(path, bytes, error)) return false;
  // A version file is tried first. Otherwise the bytes are list text: if they survive UTF-8 to GBK
  // and back unchanged they are converted, else kept as they are, as GBK. Once the file has been
  // read, this never returns false.
  if (VL3D::ReadVersionListText(bytes, &gbkText)) return true;
  const std::string converted = platform::text::Utf8ToGbk(bytes);
  gbkText = platform::text::GbkToUtf8(converted) == bytes ? converted : bytes;
  return true;
}

}  // namespace vlp
