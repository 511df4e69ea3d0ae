// Package rebuilds from a hostile old file: the bytes are the old package, a
// fixed change list updates, adds and deletes members. A rebuild either fails
// and leaves no new file, or gives a package the reader opens with the
// changes in it. Files live in a private folder of memory-backed storage,
// emptied after every input and removed at exit.
#include "engine/package/package_writer.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

class ScratchFolder {
 public:
  ScratchFolder() {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::string pattern = std::string(base) + "/orv-rebuild-fuzz-XXXXXX";
      if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
        return;
      }
    }
    std::abort();
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const char* name) const { return path_ + "/" + name; }
  bool Empty() const { return std::filesystem::is_empty(path_); }

 private:
  std::string path_;
};

VL3D::ChangeRecord Change(char action, const char* name, std::string_view data = {}) {
  VL3D::ChangeRecord change;
  change.name = name;
  change.action = action;
  if (action != VL3D::kChangeDelete) change.data.emplace(data.begin(), data.end());
  return change;
}

// Reads a member by the name the change list gave it; with base-relative
// names the package's base name comes first.
std::string Read(const VL3D::Package& package, const std::string& name) {
  const bool baseRelative = (package.header.flags & VL3D::kPackageFlagBaseRelative) != 0;
  VL3D::FileBuffer out;
  if (VL3D::PackageReadMember(baseRelative ? package.baseName + "\\" + name : name, package, out) != S_OK) {
    return "<none>";
  }
  return std::string(out.view());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFolder scratch;
  const std::string oldPath = scratch / "old.vlp";
  const std::string newPath = scratch / "new.vlp";
  std::ofstream(oldPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const std::string added(300, 'n');
  const std::vector<VL3D::ChangeRecord> changes = {
      Change(VL3D::kChangeUpdate, "a", "updated"), Change(VL3D::kChangeAdd, "new.lua", added),
      Change(VL3D::kChangeDelete, "Content\\objlib\\run.lua"), Change(VL3D::kChangeAdd, "empty.xml")};
  VL3D::Package record;
  record.compressExtensions = {"lua"};
  if (VL3D::PackageApplyChanges(oldPath, record, newPath, changes) == S_OK) {
    VL3D::Package rebuilt;
    Check(VL3D::PackageOpenFile(rebuilt, newPath, "new.vlp") == S_OK);
    Check(Read(rebuilt, "new.lua") == added);
    Check(Read(rebuilt, "empty.xml").empty());
    Check(Read(rebuilt, "Content\\objlib\\run.lua") == "<none>");
    const std::string a = Read(rebuilt, "a");
    Check(a == "updated" || a == "<none>");
    Check(rebuilt.header.endOfData == rebuilt.length);
    VL3D::PackageRelease(rebuilt);
  }
  // Nothing is left beside the new file, whether the rebuild worked or not.
  std::filesystem::remove(newPath);
  std::filesystem::remove(oldPath);
  Check(scratch.Empty());
  return 0;
}
