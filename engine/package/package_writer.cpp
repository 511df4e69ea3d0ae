/*
 * Rebuilds a package into a new file from an old one, or creates one from nothing, applying a list
 * of add, update and delete records. The old header and directory are read, and a plan is made
 * from them: the old entries to keep, plus the new members to write in list order. Members are
 * written from the data start onward, kept ones first, copied byte for byte. The header and the
 * directory are written last, at offset zero, once every offset is known, and then the file is
 * committed.
 */
#include "engine/package/package_writer.h"

#include "engine/package/name_hash.h"
#include "engine/package/raw_deflate.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/mapped_file.h"
#include "platform/fs/path_resolver.h"

#include <new>

namespace VL3D {
namespace {

// What the rebuild starts from: the old file's bytes, flags and directory.
struct Source {
  std::span<const uint8_t> bytes;
  uint32_t flags = 0;
  // Every slot, in use or not.
  std::vector<PackageEntry> directory;
};

// An accepted A or U record with the hashes of its name.
struct NewMember {
  const ChangeRecord* record;
  PackageNameHashes hashes;
};

struct Plan {
  std::vector<PackageEntry> copies;  // old entries kept, in directory order
  std::vector<NewMember> writes;     // in list order
};

HRESULT ReadSource(const platform::fs::MappedFile& file, Source& source) {
  const auto bytes = file.bytes();
  PackageHeader header;
  if (bytes.size() < kPackageHeaderSize || !ReadPackageHeader(bytes.first(kPackageHeaderSize), header) ||
      !PackageHeaderIsSound(header, bytes.size())) {
    return E_FAIL;
  }
  source.bytes = bytes;
  source.flags = header.flags;
  try {
    source.directory.resize(header.slots);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  for (uint32_t slot = 0; slot < header.slots; ++slot) {
    // ReadPackageEntry's result is not needed: the header check keeps each slot's 32 bytes inside
    // the file.
    ReadPackageEntry(bytes.subspan(DirectoryEnd(slot), kPackageEntrySize), source.directory[slot]);
  }
  return S_OK;
}

// A delete counts only for a member the old file has; adds and updates count whenever they carry
// data.
bool Accepts(const ChangeRecord& change, bool exists) {
  switch (change.action) {
    case kChangeDelete:
      return exists;
    case kChangeAdd:
    case kChangeUpdate:
      // An add for a member that is already there replaces it, and an update
      // of a member that is missing adds it: the caller records the new
      // digest either way, so ignoring either would leave a stale or missing
      // member that is never repaired.
      return change.data.has_value();
    default:
      return false;
  }
}

HRESULT MakePlan(const Source& source, const std::vector<ChangeRecord>& changes, Plan& plan) {
  PackageIndex old;
  PackageIndex changed;
  // The old index answers whether a name exists; the changed index holds each name that an
  // accepted record has claimed.
  if (PackageIndexInit(old) != S_OK || PackageIndexInit(changed) != S_OK) return E_OUTOFMEMORY;
  for (const PackageEntry& entry : source.directory) {
    if (entry.in_use() && PackageIndexInsert(&entry, old) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
  }
  try {
    for (const ChangeRecord& change : changes) {
      if (change.location == kLocationLooseFile || change.name.empty()) continue;
      const PackageNameHashes h = PackageHashName(change.name);
      // Existence is judged against the old file only, not against earlier records of the same
      // list.
      const bool exists = PackageIndexFind(h.a, h.b, h.c, old) != nullptr;
      if (!Accepts(change, exists)) continue;
      PackageEntry key;
      key.hashA = h.a;
      key.hashB = h.b;
      key.hashC = h.c;
      HRESULT hr = PackageIndexInsert(&key, changed);
      if (hr == E_OUTOFMEMORY) return hr;
      // The first accepted record for a name decides: an update followed by a delete of the same
      // name writes the update and drops the delete.
      if (hr != S_OK) continue;  // a later record for a name already taken
      // A delete goes only into the changed index, so the copy loop below leaves its old entry
      // out.
      if (change.action != kChangeDelete) plan.writes.push_back({&change, h});
    }
    // Every in-use bit counts, whatever the header's count says.
    for (const PackageEntry& entry : source.directory) {
      if (entry.in_use() && PackageIndexFind(entry.hashA, entry.hashB, entry.hashC, changed) == nullptr) {
        plan.copies.push_back(entry);
      }
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// Appends bytes and fills the entry's offset; false when the file would pass
// the 32-bit offsets of the format or the write fails.
bool Append(platform::fs::AtomicFileWriter& out, const void* data, size_t length, PackageEntry& entry) {
  const uint64_t offset = out.position();
  // The sum is 64-bit: a 100-byte member at offset 4294967250 would end past 2^32 and is refused.
  if (offset + length > UINT32_MAX) return false;
  if (length > 0 && !out.Write(data, length)) return false;
  entry.offset = static_cast<uint32_t>(offset);
  entry.storedSize = static_cast<uint32_t>(length);
  return true;
}

// The word looked up is everything after the first '.' of the whole path, so
// a member under a dotted folder ("ui.v2\\a.lua") is stored raw.
bool CompressibleFor(std::string_view path, const std::vector<std::string>& extensions) {
  const size_t dot = path.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = path.substr(dot + 1);
  for (const std::string& candidate : extensions) {
    if (platform::fs::EqualsIgnoringAsciiCase(candidate, extension)) return true;
  }
  return false;
}

HRESULT WriteMembers(const Source& source, const Plan& plan, const std::vector<std::string>& compress,
                     platform::fs::AtomicFileWriter& out, std::vector<PackageEntry>& written,
                     const PackageProgress& progress) {
  const size_t total = plan.copies.size() + plan.writes.size();
  auto report = [&] {
    // written.size() - 1 is the index of the member just written, so the count runs from 0 to
    // total - 1.
    if (progress) progress(written.size() - 1, total);
  };
  for (PackageEntry entry : plan.copies) {
    // Old directory entries were never checked against the file, so each copy is bounds-checked
    // here.
    if (!EntryFitsFile(entry, source.bytes.size())) return E_FAIL;
    entry.sequence = 0;
    // The stored bytes are copied as they are, so flags, hashes and sizes stay valid; Append
    // rewrites only the offset and the stored size.
    if (!Append(out, source.bytes.data() + entry.offset, entry.storedSize, entry)) return E_FAIL;
    written.push_back(entry);
    report();
  }
  std::vector<uint8_t> packed;
  for (const NewMember& member : plan.writes) {
    const std::vector<uint8_t>& data = *member.record->data;
    if (data.size() > UINT32_MAX) return E_FAIL;
    PackageEntry entry;
    entry.hashA = member.hashes.a;
    entry.hashB = member.hashes.b;
    entry.hashC = member.hashes.c;
    entry.unpackedSize = static_cast<uint32_t>(data.size());
    // Falls back to raw bytes when the extension does not match, the data is empty or DeflateRaw
    // fails; packed is reused across members.
    const bool deflate = CompressibleFor(member.record->name, compress) && !data.empty() &&
                         DeflateRaw(data.data(), data.size(), packed) == S_OK;
    entry.flags = kEntryInUse | (deflate ? kEntryDeflated : 0);
    const bool ok = deflate ? Append(out, packed.data(), packed.size(), entry)
                            : Append(out, data.data(), data.size(), entry);
    if (!ok) return E_FAIL;
    written.push_back(entry);
    report();
  }
  return S_OK;
}

HRESULT Build(const Source& source, const std::vector<std::string>& compress,
              const std::vector<ChangeRecord>& changes, const std::string& newPath,
              const PackageProgress& progress = {}) {
  Plan plan;
  if (HRESULT hr = MakePlan(source, changes, plan); hr != S_OK) return hr;
  const uint64_t count = plan.copies.size() + plan.writes.size();
  const uint64_t slots = PackageSlotsFor(count);
  // The directory has room for all slots; for example, 16 slots put the data start at 44 + 512 =
  // 556.
  const uint64_t dataStart = DirectoryEnd(0) + slots * kPackageEntrySize;
  if (dataStart > UINT32_MAX) return E_FAIL;

  platform::fs::AtomicFileWriter out;
  if (out.Open(newPath) != 0) return E_FAIL;
  // Members go in first, because the directory needs their offsets; the header and the directory
  // fill the gap at the end.
  out.SetPosition(dataStart);
  std::vector<PackageEntry> written;
  if (HRESULT hr = WriteMembers(source, plan, compress, out, written, progress); hr != S_OK) return hr;

  PackageHeader header;
  header.magic = kPackageMagic;
  header.version = kPackageVersion;
  // The source's flags carry over, base-relative included, while the version is always set to
  // kPackageVersion.
  header.flags = source.flags;
  header.endOfData = static_cast<uint32_t>(out.position());
  header.entriesInUse = static_cast<uint32_t>(written.size());
  header.slots = static_cast<uint32_t>(slots);
  header.dataStart = static_cast<uint32_t>(dataStart);
  std::vector<uint8_t> head;
  try {
    // The zero-filled buffer leaves every slot past written.size() with flags 0, meaning not in
    // use.
    head.resize(dataStart);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const auto headerBytes = EncodePackageHeader(header);
  std::copy(headerBytes.begin(), headerBytes.end(), head.begin());
  for (size_t i = 0; i < written.size(); ++i) {
    const auto entryBytes = EncodePackageEntry(written[i]);
    std::copy(entryBytes.begin(), entryBytes.end(), head.begin() + DirectoryEnd(static_cast<uint32_t>(i)));
  }
  if (!out.WriteAt(0, head.data(), head.size())) return E_FAIL;
  return out.Commit() == 0 ? S_OK : E_FAIL;
}

}  // namespace

bool IsCompressibleExtension(std::string_view path, const Package& record) {
  return CompressibleFor(path, record.compressExtensions);
}

HRESULT PackageApplyChanges(const std::string& oldPath, Package& record, const std::string& newPath,
                            const std::vector<ChangeRecord>& changes, const PackageProgress& progress) {
  // The record's own mapping is closed and stays closed on return; only the file at oldPath is
  // mapped for the rebuild.
  PackageCloseMapping(record);
  platform::fs::MappedFile old;
  if (old.Open(oldPath) != 0) return E_FAIL;
  Source source;
  if (HRESULT hr = ReadSource(old, source); hr != S_OK) return hr;
  return Build(source, record.compressExtensions, changes, newPath, progress);
}

HRESULT PackageCreate(const std::string& newPath, uint32_t flags, const Package& record,
                      const std::vector<ChangeRecord>& changes) {
  // With no bytes and no directory, nothing is copied and no delete is accepted, so only adds and
  // updates with data are written.
  Source empty;
  empty.flags = flags;
  return Build(empty, record.compressExtensions, changes, newPath);
}

}  // namespace VL3D
