#include "client/app/crash_filter.h"

#include "platform/crash/crash_handler.h"
#include "platform/process/spawn.h"

namespace Orvine {

bool InstallCrashFilter(const std::string& programFolder, const std::atomic<int32_t>* userId) {
  // Looked up now: the handler itself may not read folders.
  const std::string reporter = platform::process::FindProgramInFolder(programFolder, kCrashReporterName);
  return platform::crash::Install(programFolder, reporter, userId);
}

}  // namespace Orvine
