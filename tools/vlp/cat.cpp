/*
 * Writes one member of a package to standard output, byte for byte, after turning the typed UTF-8
 * name into its GBK form with backslashes.
 */
#include "tools/vlp/commands.h"
#include "tools/vlp/folder_files.h"
#include "tools/vlp/open_package.h"

#include <cstdio>

namespace vlp {

int Cat(const Args& args) {
  if (const std::string* option = FirstOption(args)) return UnknownOption(*option, "cat PACKAGE MEMBER");
  if (args.size() != 2) return Usage("cat PACKAGE MEMBER");
  VL3D::Package package;
  std::string error;
  if (!OpenPackage(args[0], package, error)) return Fail(error);
  std::string member;
  if (!MemberFromUtf8(args[1], member)) return Fail("the name '" + args[1] + "' cannot be written in GBK");
  VL3D::FileBuffer bytes;
  HRESULT hr = VL3D::PackageReadMember(member, package, bytes);
  // E_HANDLE is taken to mean the member does not exist; every other failure is reported as
  // damage.
  if (hr == E_HANDLE) return Fail("'" + args[0] + "' has no member '" + args[1] + "'");
  if (hr != S_OK) return Fail("the member '" + args[1] + "' of '" + args[0] + "' is damaged");
  // A short write or a failed flush (for example, a closed pipe) is reported as an error instead
  // of exit code 0.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    return Fail("cannot write to standard output");
  }
  return 0;
}

}  // namespace vlp
