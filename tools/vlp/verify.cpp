/*
 * Checks a package in two passes. The first reads every used directory slot, inflating where
 * needed. With --against, the second checks each listed member's bytes against the digest in the
 * list. The second pass runs only when the first finds nothing damaged. Problems are named one per
 * line on stderr and summed into one Fail message; on success only the counts are printed.
 */
#include "engine/core/listed_digest.h"
#include "engine/package/version_list.h"
#include "platform/text/codepage.h"
#include "tools/vlp/commands.h"
#include "tools/vlp/folder_files.h"
#include "tools/vlp/open_package.h"

#include <cstdio>

namespace vlp {
namespace {

const char kVerifyUsage[] = "verify PACKAGE [--against LIST]";

// Every member can be read (and inflated); says nothing of their contents.
size_t CountUnreadable(const VL3D::Package& package, size_t* readable) {
  // Walks the directory slots directly, so every used entry is read without needing its name;
  // unused slots are skipped. *readable is only ever incremented, so the caller must start it at
  // zero.
  const auto directory = VL3D::PackageDirectory(package);
  size_t bad = 0;
  for (size_t slot = 0; slot < directory.size(); ++slot) {
    const VL3D::PackageEntry& e = directory[slot];
    if (!e.in_use()) continue;
    VL3D::FileBuffer bytes;
    if (VL3D::PackageReadEntry(package, e, bytes) == S_OK) {
      ++*readable;
      continue;
    }
    ++bad;
    // The entry is identified by its slot, its three hashes, its offset and its sizes.
    std::fprintf(
        stderr, "vlp: slot %zu (hashes %08x %08x %08x, offset %u, stored %u, unpacked %u%s) cannot be read\n",
        slot, e.hashA, e.hashB, e.hashC, e.offset, e.storedSize, e.unpackedSize,
        e.deflated() ? ", deflated" : "");
  }
  return bad;
}

// The member a listed name stands for: as listed, or, in a package with
// base-relative names (a component's), below the package's base name.
std::string MemberPath(const VL3D::Package& package, const std::string& name) {
  // Example: with baseName 7 and listed name main.lua, returns main.lua if present, otherwise
  // 7\main.lua if present, otherwise empty, which the caller counts as absent.
  if (VL3D::PackageHasMember(package, name)) return name;
  const std::string below = package.baseName + "\\" + name;
  return VL3D::PackageHasMember(package, below) ? below : std::string();
}

struct ListCheck {
  size_t matching = 0;
  size_t differing = 0;
  size_t absent = 0;
};

ListCheck CheckAgainstList(const VL3D::Package& package, const std::string& listText) {
  std::vector<VL3D::VersionEntry> entries;
  VL3D::VersionListParse(listText, entries);
  ListCheck check;
  for (const VL3D::VersionEntry& entry : entries) {
    const std::string member = MemberPath(package, entry.name);
    if (member.empty()) {
      ++check.absent;  // a loose file of the list, or a member not packed here
      continue;
    }
    VL3D::FileBuffer bytes;
    // A member that is present but cannot be read counts as differing, with its own message, not
    // as absent.
    const bool read = VL3D::PackageReadMember(member, package, bytes) == S_OK;
    if (read && VL3D::ContentMatchesListedDigest(entry.digest, bytes.view())) {
      ++check.matching;
      continue;
    }
    ++check.differing;
    std::fprintf(stderr, "vlp: '%s' %s\n", platform::text::GbkToUtf8(entry.name).c_str(),
                 read ? "does not match its digest in the list" : "cannot be read");
  }
  return check;
}

}  // namespace

int Verify(const Args& args) {
  std::vector<std::string> positional;
  std::string against;
  // --against may come before or after PACKAGE; if it is given twice, the last value is kept.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--against") {
      if (++i == args.size()) return Usage(kVerifyUsage);
      against = args[i];
    } else if (args[i].rfind("--", 0) == 0) {
      return UnknownOption(args[i], kVerifyUsage);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 1) return Usage(kVerifyUsage);
  VL3D::Package package;
  std::string error;
  if (!OpenPackage(positional[0], package, error)) return Fail(error);
  std::string listText;
  // The list is read before any member is read, so a bad list path fails at once.
  if (!against.empty() && !ReadListText(against, listText, error)) return Fail(error);

  size_t readable = 0;
  const size_t unreadable = CountUnreadable(package, &readable);
  if (unreadable > 0) {
    // Example: 2 damaged out of 10 used slots gives "2 of 10 members are damaged", and the list is
    // then not checked.
    return Fail(std::to_string(unreadable) + " of " + std::to_string(readable + unreadable) +
                " members are damaged");
  }
  if (against.empty()) {
    std::printf("%zu members, all readable (contents not checked: see --against)\n", readable);
    return 0;
  }
  const ListCheck check = CheckAgainstList(package, listText);
  // Absent names never fail the check; only members that are unreadable or differ from their
  // digest do.
  if (check.differing > 0) {
    return Fail(std::to_string(check.differing) + " of " + std::to_string(check.matching + check.differing) +
                " listed members do not match the list");
  }
  std::printf(
      "%zu members, all readable; %zu listed members match the list (%zu listed names are not in it)\n",
      readable, check.matching, check.absent);
  return 0;
}

}  // namespace vlp
