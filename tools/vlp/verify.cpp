#include "tools/vlp/commands.h"
#include "tools/vlp/open_package.h"

#include <cstdio>

namespace vlp {

int Verify(const Args& args) {
  if (args.size() != 1) return Usage("verify PACKAGE");
  VL3D::Package package;
  std::string error;
  if (!OpenPackage(args[0], package, error)) return Fail(error);
  const auto directory = VL3D::PackageDirectory(package);
  size_t sound = 0;
  size_t bad = 0;
  for (size_t slot = 0; slot < directory.size(); ++slot) {
    const VL3D::PackageEntry& e = directory[slot];
    if (!e.in_use()) continue;
    VL3D::FileBuffer bytes;
    if (VL3D::PackageReadEntry(package, e, bytes) == S_OK) {
      ++sound;
      continue;
    }
    ++bad;
    std::fprintf(
        stderr, "vlp: slot %zu (hashes %08x %08x %08x, offset %u, stored %u, unpacked %u%s) cannot be read\n",
        slot, e.hashA, e.hashB, e.hashC, e.offset, e.storedSize, e.unpackedSize,
        e.deflated() ? ", deflated" : "");
  }
  if (bad > 0)
    return Fail(std::to_string(bad) + " of " + std::to_string(sound + bad) + " members are damaged");
  std::printf("%zu members, all sound\n", sound);
  return 0;
}

}  // namespace vlp
