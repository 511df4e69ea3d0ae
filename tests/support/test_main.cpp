// The main of every test program: headless SDL drivers unless the caller chose others.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/crash_stack.h"

// fontconfig keeps a few blocks of its configuration unreachable after
// FcInit, once per process; LeakSanitizer is told to overlook them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  orv_test::PrintStackOnCrash();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
