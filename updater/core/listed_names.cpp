/*
 * Classifies names from the version list by ASCII case-insensitive comparison, and escapes control
 * bytes for display.
 */
#include "updater/core/listed_names.h"

#include <cstdio>

#include "platform/fs/path_resolver.h"
#include "updater/core/instance_lock.h"
#include "updater/core/program_files.h"

namespace Wendrel {
namespace {

using platform::fs::EqualsIgnoringAsciiCase;

bool EqualsAny(std::string_view name, std::initializer_list<std::string_view> candidates) {
  for (std::string_view candidate : candidates) {
    if (EqualsIgnoringAsciiCase(name, candidate)) return true;
  }
  return false;
}

}  // namespace

bool IsPackageMemberName(std::string_view name) {
  static constexpr std::string_view kPrefix = "content\\";
  // "Content\a.dds" matches. "content" alone is shorter than the prefix and so is treated as a
  // loose file.
  return name.size() >= kPrefix.size() && EqualsIgnoringAsciiCase(name.substr(0, kPrefix.size()), kPrefix);
}

bool IsUpdaterOwnFileName(std::string_view name) {
  return EqualsAny(name, {InstanceLock::kFileName, kPackageName, kRebuiltPackageName, kPackageBackupName});
}

bool IsProgramFileName(std::string_view name) {
  // Only the last path component counts. ".exe" is dropped only when something precedes it, so
  // "bin\Orvine.EXE" gives "Orvine", while ".exe" itself stays ".exe".
  const size_t slash = name.find_last_of("\\/");
  std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  constexpr std::string_view kExe = ".exe";
  if (file.size() > kExe.size() && EqualsIgnoringAsciiCase(file.substr(file.size() - kExe.size()), kExe)) {
    file.remove_suffix(kExe.size());
  }
  return EqualsAny(file, {"orvine", "wendrel", "dastrel"});
}

std::string PrintableName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Bytes from 0x20 up are kept, apart from 0x7F, including GBK bytes of 0x80 and above. A tab
    // (0x09) becomes "\x09".
    if (c >= 0x20 && c != 0x7F) {
      out += ch;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    out += escaped;
  }
  return out;
}

}  // namespace Wendrel
