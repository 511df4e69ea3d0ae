// Package files: open the bytes as a package, then read every in-use entry
// and look up a few paths (plain and below the base name). Any read that
// succeeds must give exactly the entry's unpacked size and a terminator.
#include "engine/package/package.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void ReadAll(const VL3D::Package& package) {
  for (const VL3D::PackageEntry& entry : VL3D::PackageDirectory(package)) {
    if (!entry.in_use()) continue;
    VL3D::FileBuffer out;
    if (VL3D::PackageReadEntry(package, entry, out) == S_OK) {
      Check(out.size() == entry.unpackedSize && out.data()[out.size()] == '\0');
    } else {
      Check(!out.has_data());
    }
  }
  const char* paths[] = {"a", "Content\\a", "Content\\objlib\\run.lua", "Content", "Content\\", ""};
  for (const char* path : paths) {
    VL3D::FileBuffer out;
    const bool has = VL3D::PackageHasMember(package, path);
    const HRESULT hr = VL3D::PackageReadMember(path, package, out);
    Check(has || hr == E_HANDLE);
    Check((hr == S_OK) == out.has_data());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  for (const char* name : {"Content.vlp", "Content"}) {
    VL3D::Package package;
    if (VL3D::PackageOpenMemory(package, bytes, name) == S_OK) {
      ReadAll(package);
      VL3D::PackageCloseMapping(package);
      Check(!VL3D::PackageHasMember(package, "a"));
    } else {
      Check(!package.open);
    }
    VL3D::PackageRelease(package);
  }
  return 0;
}
