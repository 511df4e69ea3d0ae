// The client's last words on a crash: "err.log" in the program folder and,
// only when it was written, the crash reporter "Dastrel" from the program
// folder with the logged-in user's id.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace Orvine {

// The reporter's name in the Windows manner; found in the folder without
// regard to letter case or ".exe".
inline constexpr char kCrashReporterName[] = "Dastrel.exe";

// Installs the handler for the program folder (a real path). A missing
// reporter only means none is started. False when it cannot be installed.
bool InstallCrashFilter(const std::string& programFolder, const std::atomic<int32_t>* userId);

}  // namespace Orvine
