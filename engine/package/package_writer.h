// Rebuilding a package: a package is never edited in place. The new file is
// built from the old one and a change list, unchanged members copied byte for
// byte, new ones written raw or raw-deflated, and put at the new path only
// when complete (written beside it, synced, renamed); the old file is only
// read.
#pragma once
#include "engine/package/change_record.h"
#include "engine/package/package.h"
#include "platform/core/result.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace VL3D {

// The extensions the updater deflates.
inline const std::vector<std::string>& DefaultCompressExtensions() {
  static const std::vector<std::string> list = {"lua", "png", "xml", "mdx", "dds"};
  return list;
}

// True when the text after the first '.' of the path equals one of the
// record's compression extensions, ignoring letter case ("a.min.lua" has the
// extension "min.lua", "ui.v2\\a.lua" the extension "v2\\a.lua").
bool IsCompressibleExtension(std::string_view path, const Package& record);

// Rebuilds the package at oldPath into newPath (real paths; they may be the
// same). Records for loose files (location 'N') are skipped. 'D' removes an
// existing member; 'A' and 'U' both add a missing member or replace an
// existing one. A and U need data (which may be empty). The first accepted record of a name wins.
// 0; E_OUTOFMEMORY; E_FAIL for any file or format failure, newPath then
// untouched. The record's mapping is closed; its compression list is used.
// progress, when given, is called after every member copied or written with
// the member's index and the number of members of the new package.
using PackageProgress = std::function<void(size_t index, size_t total)>;
HRESULT PackageApplyChanges(const std::string& oldPath, Package& record, const std::string& newPath,
                            const std::vector<ChangeRecord>& changes, const PackageProgress& progress = {});

// Builds a new package at newPath from the A records of the list, with the
// given header flags, deflating by the record's compression list.
HRESULT PackageCreate(const std::string& newPath, uint32_t flags, const Package& record,
                      const std::vector<ChangeRecord>& changes);

// Directory slots for n entries: 128 below 128 entries, else n x 3 / 2 + 1.
inline uint64_t PackageSlotsFor(uint64_t entries) {
  return entries < 128 ? 128 : entries * 3 / 2 + 1;
}

}  // namespace VL3D
