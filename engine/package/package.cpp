/*
 * Opens a package from an engine path, a resolved real path or memory, checks its header and
 * indexes each in-use directory entry by its three name hashes. A lookup hashes the path, with the
 * base name stripped first for base-relative packages, finds the entry in the index and reads its
 * bytes from the mapping, inflating deflated members. Every open closes the previous mapping and
 * clears the index first. The name, base name and open flag are set only once validation and
 * indexing have succeeded.
 */
#include "engine/package/package.h"

#include "engine/package/name_hash.h"
#include "engine/package/raw_deflate.h"
#include "engine/package/whole_inflate.h"
#include "platform/fs/path_resolver.h"

#include <cstring>

namespace VL3D {
namespace {

// Cuts at the last dot: "Content.vlp" gives "Content", "a.b.c" gives "a.b", and a name without a
// dot is returned whole.
std::string_view WithoutExtension(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// Validates the mapped bytes and builds the index. On failure the package is
// closed again.
HRESULT OpenMapped(Package& package, std::string_view name) {
  const auto bytes = package.file.bytes();
  PackageHeader header;
  // Passing these checks puts the whole directory inside the mapped bytes, so each 32-byte subspan
  // read below is complete.
  if (bytes.size() < kPackageHeaderSize || !ReadPackageHeader(bytes.first(kPackageHeaderSize), header) ||
      !PackageHeaderIsSound(header, bytes.size())) {
    PackageCloseMapping(package);
    return E_FAIL;
  }
  // PackageIndexInit drops whatever the index held, so a reopened package never keeps entries from
  // its previous file.
  if (PackageIndexInit(package.index) != S_OK) {
    PackageCloseMapping(package);
    return E_FAIL;
  }
  for (uint32_t slot = 0; slot < header.slots; ++slot) {
    PackageEntry entry;
    ReadPackageEntry(bytes.subspan(DirectoryEnd(slot), kPackageEntrySize), entry);
    // Of two entries with equal hashes the first wins.
    if (entry.in_use()) PackageIndexInsert(&entry, package.index);
  }
  package.header = header;
  package.length = bytes.size();
  package.name = name;
  package.baseName = WithoutExtension(name);
  package.open = true;
  return S_OK;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

// Same as a release, so a fresh Package starts closed and without index buckets until an open
// creates them.
void PackageInit(Package& package) {
  PackageRelease(package);
}

void PackageRelease(Package& package) {
  PackageCloseMapping(package);
  PackageIndexDestroy(package.index);
  package.name.clear();
  package.baseName.clear();
  package.compressExtensions.clear();
}

HRESULT PackageOpen(Package& package, std::string_view name, std::string_view folder) {
  PackageCloseMapping(package);
  std::string enginePath(folder);
  enginePath += name;
  // The limit applies to the joined folder and name before resolution; "data\" plus "Content.vlp"
  // is checked as "data\Content.vlp".
  if (enginePath.size() > platform::fs::kMaxEnginePath) return E_FAIL;
  std::string realPath;
  if (platform::fs::ResolveEnginePath(enginePath, platform::fs::ResolveFor::kRead, realPath) != 0)
    return E_FAIL;
  return PackageOpenFile(package, realPath, name);
}

HRESULT PackageOpenFile(Package& package, const std::string& realPath, std::string_view name) {
  PackageCloseMapping(package);
  if (package.file.Open(realPath) != 0) return E_FAIL;
  return OpenMapped(package, name);
}

HRESULT PackageOpenMemory(Package& package, std::vector<uint8_t> bytes, std::string_view name) {
  PackageCloseMapping(package);
  package.file.Adopt(std::move(bytes));
  return OpenMapped(package, name);
}

void PackageCloseMapping(Package& package) {
  package.file.Close();
  package.header = PackageHeader{};
  package.length = 0;
  package.open = false;
  PackageIndexClear(package.index);
}

bool PackageLookupHashes(const Package& package, std::string_view path, PackageNameHashes& hashes) {
  if ((package.header.flags & kPackageFlagBaseRelative) != 0) {
    const std::string& base = package.baseName;
    // The base name, then a separator: a path equal to the base name names
    // the package, not a member.
    if (path.size() <= base.size() || !IsSeparator(path[base.size()]) ||
        !platform::fs::EqualsIgnoringAsciiCase(path.substr(0, base.size()), base)) {
      return false;
    }
    path.remove_prefix(base.size() + 1);
  }
  hashes = PackageHashName(path);
  return true;
}

bool PackageHasMember(const Package& package, std::string_view path) {
  PackageNameHashes h;
  // The open flag is tested first, so a closed package answers false without hashing the path.
  return package.open && PackageLookupHashes(package, path, h) &&
         PackageIndexFind(h.a, h.b, h.c, package.index) != nullptr;
}

HRESULT PackageReadEntry(const Package& package, const PackageEntry& entry, FileBuffer& out) {
  out.Reset();
  // EntryFitsFile adds in 64 bits, so an offset near 2^32 plus a size cannot wrap past the length
  // check.
  if (!package.open || !entry.in_use() || !EntryFitsFile(entry, package.length)) return E_FAIL;
  const uint8_t* stored = package.file.bytes().data() + entry.offset;
  if (entry.deflated()) {
    // A claimed unpacked size beyond what the stored bytes can inflate to is refused before any
    // allocation is made for it.
    if (entry.unpackedSize > MaxInflatedSize(entry.storedSize)) return E_FAIL;
    if (!out.Allocate(entry.unpackedSize)) return E_OUTOFMEMORY;
    if (InflateWhole(stored, entry.storedSize, out.data(), entry.unpackedSize) != S_OK) {
      // Reset keeps the promise that out is empty on failure.
      out.Reset();
      return E_FAIL;
    }
    return S_OK;
  }
  // A member stored raw must have equal stored and unpacked sizes.
  if (entry.storedSize != entry.unpackedSize) return E_FAIL;
  if (!out.Allocate(entry.storedSize)) return E_OUTOFMEMORY;
  // An empty member still gets its allocated buffer, but nothing is copied into it.
  if (entry.storedSize > 0) std::memcpy(out.data(), stored, entry.storedSize);
  return S_OK;
}

bool PackageMemberSize(const Package& package, std::string_view path, uint64_t& size) {
  PackageNameHashes h;
  if (!package.open || !PackageLookupHashes(package, path, h)) return false;
  const PackageEntry* entry = PackageIndexFind(h.a, h.b, h.c, package.index);
  if (entry == nullptr) return false;
  size = entry->unpackedSize;
  return true;
}

HRESULT PackageReadMember(std::string_view path, const Package& package, FileBuffer& out) {
  out.Reset();
  if (!package.open) return E_FAIL;
  PackageNameHashes h;
  // E_HANDLE covers both a path outside the base name and an unknown hash, keeping E_FAIL for a
  // closed package or damaged data.
  if (!PackageLookupHashes(package, path, h)) return E_HANDLE;
  const PackageEntry* entry = PackageIndexFind(h.a, h.b, h.c, package.index);
  if (entry == nullptr) return E_HANDLE;
  return PackageReadEntry(package, *entry, out);
}

std::vector<PackageEntry> PackageDirectory(const Package& package) {
  std::vector<PackageEntry> entries;
  if (!package.open) return entries;
  const auto bytes = package.file.bytes();
  // Unused slots are included; the reads stay in bounds because the header passed its checks when
  // the package was opened.
  entries.resize(package.header.slots);
  for (uint32_t slot = 0; slot < package.header.slots; ++slot) {
    ReadPackageEntry(bytes.subspan(DirectoryEnd(slot), kPackageEntrySize), entries[slot]);
  }
  return entries;
}

}  // namespace VL3D
