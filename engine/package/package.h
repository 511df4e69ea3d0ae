// An open package: the whole file mapped read-only, its header and the index
// of its directory. Members are read by path, found through the three name
// hashes; names themselves are not stored.
//
// Reading is safe from several threads at once; opening and closing are not.
#pragma once
#include "engine/package/file_buffer.h"
#include "engine/package/name_hash.h"
#include "engine/package/package_format.h"
#include "engine/package/package_index.h"
#include "platform/core/result.h"
#include "platform/fs/mapped_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace VL3D {

struct Package {
  bool open = false;
  PackageHeader header;
  platform::fs::MappedFile file;
  uint64_t length = 0;
  std::string name;      // as opened, e.g. "Content.vlp"
  std::string baseName;  // the name without the text from its last '.'
  PackageIndex index;
  // Extensions whose new members the writer deflates ("lua", "png", ...).
  std::vector<std::string> compressExtensions;
};

void PackageInit(Package& package);
// Unmaps and frees everything.
void PackageRelease(Package& package);

// Opens the engine path "%s%s" (folder then name, at most 259 characters,
// resolved inside the program folder) and builds the index. 0 or E_FAIL.
HRESULT PackageOpen(Package& package, std::string_view name, std::string_view folder);
// Opens a file at a real path (tools); name is what lookups take the base
// name from.
HRESULT PackageOpenFile(Package& package, const std::string& realPath, std::string_view name);
// Opens a package held in memory (tests, fuzzing).
HRESULT PackageOpenMemory(Package& package, std::vector<uint8_t> bytes, std::string_view name);

// Unmaps the file and clears the header copy; the package is closed.
void PackageCloseMapping(Package& package);

bool PackageHasMember(const Package& package, std::string_view path);

// 0 with a new buffer of the member's unpacked size plus a terminator;
// E_HANDLE for an unknown member; E_FAIL for a package that is not open or
// damaged data. On failure out is empty.
HRESULT PackageReadMember(std::string_view path, const Package& package, FileBuffer& out);

// The member's unpacked size as its directory entry gives it, without
// reading it; false for an unknown member or a package that is not open.
bool PackageMemberSize(const Package& package, std::string_view path, uint64_t& size);

// Reads one directory entry's bytes (checked as PackageReadMember does).
HRESULT PackageReadEntry(const Package& package, const PackageEntry& entry, FileBuffer& out);

// Every directory slot, in order (for checking tools).
std::vector<PackageEntry> PackageDirectory(const Package& package);

// The hashes a lookup path lands on: for a package with base-relative names
// the base name and one separator are removed first. False when the path
// cannot be a member of this package.
bool PackageLookupHashes(const Package& package, std::string_view path, PackageNameHashes& hashes);

}  // namespace VL3D
