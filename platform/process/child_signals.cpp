/*
 * Fills posix_spawn attributes so that the child starts with an empty signal mask and with SIGINT,
 * SIGTERM and SIGPIPE at their default actions.
 */
#include "platform/process/child_signals.h"

#include <signal.h>

#include <initializer_list>

namespace platform::process {

bool ResetSignalsForChild(posix_spawnattr_t* attributes) {
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGPIPE}) sigaddset(&defaults, signal);
  // posix_spawn applies the stored mask and default set only when both flags are set.
  return posix_spawnattr_setsigmask(attributes, &none) == 0 &&
         posix_spawnattr_setsigdefault(attributes, &defaults) == 0 &&
         posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
}

}  // namespace platform::process
