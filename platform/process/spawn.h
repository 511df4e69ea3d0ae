// Starting other programs: by argv, never through a shell.
#pragma once
#include <string>
#include <vector>

namespace platform::process {

// Starts `program` (a path) with argv[1..] = args in workingDir (empty: the
// current one). The child is not waited for. False when it could not be started.
bool Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir);

// Opens an http or https URL with the desktop's handler (xdg-open). Any other
// scheme is refused.
bool OpenUrl(const std::string& url);

// Finds the runnable file `name` in folder, comparing ASCII letters without
// case, so programs named in the Windows manner ("wendrel.exe") find ours
// ("Wendrel"). A trailing ".exe" of name is also tried without it. When
// several files match, the choice does not depend on the folder's order: the
// exact name first, then the exact name without ".exe", then the others in
// byte order. Returns the full path or "".
std::string FindProgramInFolder(const std::string& folder, const std::string& name);

// As FindProgramInFolder, for any regular file whether runnable or not (the
// file a new copy of the program replaces).
std::string FindProgramFileInFolder(const std::string& folder, const std::string& name);

}  // namespace platform::process
