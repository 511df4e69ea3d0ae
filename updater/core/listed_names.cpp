#include "updater/core/listed_names.h"

#include "platform/fs/path_resolver.h"

namespace Wendrel {

bool IsPackageMemberName(std::string_view name) {
  static constexpr std::string_view kPrefix = "content\\";
  return name.size() >= kPrefix.size() &&
         platform::fs::EqualsIgnoringAsciiCase(name.substr(0, kPrefix.size()), kPrefix);
}

}  // namespace Wendrel
