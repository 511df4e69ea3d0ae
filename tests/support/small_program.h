// A real program of this machine, small enough to serve in download tests:
// the system's "true".
#pragma once
#include <string>

#include "tests/support/temp_folder.h"

namespace orv::test {

inline std::string SmallProgramBytes() {
  return ReadAll("/bin/true");
}

}  // namespace orv::test
