#include "updater/core/listed_names.h"

namespace Wendrel {

bool IsPackageMemberName(std::string_view name) {
  static constexpr std::string_view kPrefix = "content\\";
  if (name.size() < kPrefix.size()) return false;
  for (size_t i = 0; i < kPrefix.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPrefix[i]) return false;
  }
  return true;
}

}  // namespace Wendrel
