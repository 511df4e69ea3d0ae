/*
 * Rebuilds a package into a new file from the differences between two version lists. Both lists go
 * through ReadListText, so names come back in GBK. VersionListDiff turns them into add, update and
 * delete records, and each add or update gets its bytes from the changes folder.
 * PackageApplyChanges then writes OUT in one call, and the per-action counts are printed only
 * after it succeeds.
 */
#include "engine/package/package_writer.h"
#include "engine/package/version_list.h"
#include "platform/fs/path_resolver.h"
#include "platform/text/codepage.h"
#include "tools/vlp/commands.h"
#include "tools/vlp/folder_files.h"

#include <cstdio>

namespace vlp {

int Apply(const Args& args) {
  if (const std::string* option = FirstOption(args))
    return UnknownOption(*option, "apply PACKAGE CHANGES-FOLDER VERSION-LIST-OLD VERSION-LIST-NEW OUT");
  if (args.size() != 5) return Usage("apply PACKAGE CHANGES-FOLDER VERSION-LIST-OLD VERSION-LIST-NEW OUT");
  const std::string& packagePath = args[0];
  const std::string& outPath = args[4];
  std::string oldList, newList, error;
  if (!ReadListText(args[2], oldList, error) || !ReadListText(args[3], newList, error)) return Fail(error);

  std::vector<VL3D::ChangeRecord> changes;
  VL3D::VersionListDiff(newList, oldList, changes);
  // Changed files are looked up below the changes folder the way the engine
  // finds its own: GBK names, any letter case, never outside the folder.
  const platform::fs::PathResolver changesFolder(args[1]);
  size_t counts[3] = {0, 0, 0};
  for (VL3D::ChangeRecord& change : changes) {
    // The index maps add to 0, update to 1 and any other action to 2; the printed counts rely on
    // this order.
    counts[change.action == VL3D::kChangeAdd ? 0 : change.action == VL3D::kChangeUpdate ? 1 : 2]++;
    if (change.action == VL3D::kChangeDelete) continue;
    const std::string shown = platform::text::GbkToUtf8(change.name);
    std::string diskPath;
    // A changed file that cannot be resolved stops the command before PackageApplyChanges runs, so
    // no rebuild is attempted with missing data.
    if (changesFolder.Resolve(change.name, platform::fs::ResolveFor::kRead, diskPath) != 0) {
      return Fail("the changed file '" + shown + "' is not in '" + args[1] + "'");
    }
    std::string bytes;
    if (!ReadDiskFile(diskPath, bytes, error)) return Fail(error);
    change.data.emplace(bytes.begin(), bytes.end());
  }
  VL3D::Package record;
  // Same default extension list that create uses without --deflate.
  record.compressExtensions = VL3D::DefaultCompressExtensions();
  if (VL3D::PackageApplyChanges(packagePath, record, outPath, changes) != S_OK) {
    return Fail("cannot rebuild '" + packagePath + "' into '" + outPath + "'");
  }
  std::printf("%zu added, %zu updated, %zu deleted\n", counts[0], counts[1], counts[2]);
  return 0;
}

}  // namespace vlp
