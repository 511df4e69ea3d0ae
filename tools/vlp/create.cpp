/*
 * Packs every regular file below a folder into a new package. Arguments are scanned once, so
 * options may come before or after the two positional arguments. The folder listing is filtered
 * and each member name is hashed to catch collisions. All files are read into add records before
 * PackageCreate writes the package in one call.
 */
#include "engine/package/name_hash.h"
#include "engine/package/package_writer.h"
#include "tools/vlp/commands.h"
#include "tools/vlp/folder_files.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <tuple>

namespace vlp {
namespace {

const char kCreateUsage[] = "create PACKAGE FOLDER [--base-relative] [--deflate EXT,EXT...]";

// Splits a comma list, dropping leading dots and empty items: ".lua,,png," gives {lua, png}. The
// loop runs while start <= size so the last item is taken; the final step sets start to size + 1
// and ends it. An empty list yields no extensions.
std::vector<std::string> SplitExtensions(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string item = list.substr(start, comma - start);
    while (!item.empty() && item.front() == '.') item.erase(0, 1);
    if (!item.empty()) out.push_back(item);
    start = comma + 1;
  }
  return out;
}

}  // namespace

int Create(const Args& args) {
  std::vector<std::string> positional;
  bool baseRelative = false;
  VL3D::Package record;
  record.compressExtensions = VL3D::DefaultCompressExtensions();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--base-relative") {
      baseRelative = true;
    } else if (args[i] == "--deflate") {
      // --deflate with nothing after it is a usage error, not an empty list; --deflate "" gives an
      // empty list instead.
      if (++i == args.size()) return Usage(kCreateUsage);
      record.compressExtensions = SplitExtensions(args[i]);
    } else if (args[i].rfind("--", 0) == 0) {
      return UnknownOption(args[i], kCreateUsage);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return Usage(kCreateUsage);
  const std::string& packagePath = positional[0];
  std::vector<FolderFile> files;
  std::string error;
  if (!ListFolderFiles(positional[1], files, error)) return Fail(error);
  // A package written into the folder it packs is not one of its own members.
  std::erase_if(files, [&](const FolderFile& file) {
    std::error_code ec;
    return std::filesystem::equivalent(file.diskPath, packagePath, ec);
  });

  std::vector<VL3D::ChangeRecord> adds;
  // Keyed by the three name hashes: two different names whose hashes all agree would land on one
  // member, so they are refused and both display names are shown.
  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::string> seen;
  for (const FolderFile& file : files) {
    const VL3D::PackageNameHashes h = VL3D::PackageHashName(file.member);
    auto [it, fresh] = seen.emplace(std::make_tuple(h.a, h.b, h.c), file.display);
    if (!fresh) return Fail("'" + it->second + "' and '" + file.display + "' name the same member");
    std::string bytes;
    if (!ReadDiskFile(file.diskPath, bytes, error)) return Fail(error);
    VL3D::ChangeRecord add;
    add.name = file.member;
    add.action = VL3D::kChangeAdd;
    add.data.emplace(bytes.begin(), bytes.end());
    adds.push_back(std::move(add));
  }
  // Only --base-relative sets a flag; otherwise flags are zero.
  const uint32_t flags = baseRelative ? VL3D::kPackageFlagBaseRelative : 0;
  if (VL3D::PackageCreate(packagePath, flags, record, adds) != S_OK) {
    return Fail("cannot write the package '" + packagePath + "'");
  }
  return 0;
}

}  // namespace vlp
