// What a started program inherits of our signals. The client blocks SIGINT
// and SIGTERM in every thread (one thread takes them with sigwait); a program
// it starts must not inherit that, or Ctrl-C and kill would not reach it.
#pragma once
#include <spawn.h>

namespace platform::process {

// Sets up attributes (already initialised) so that the child starts with no
// signal blocked and SIGINT, SIGTERM and SIGPIPE at their default action.
// False when the attributes cannot be set.
bool ResetSignalsForChild(posix_spawnattr_t* attributes);

}  // namespace platform::process
