// A test program that crashes prints the stack of the crashing thread to
// stderr before it dies with the signal, so a crash seen once in hundreds of
// runs leaves the place where it happened in the test log.
#pragma once

namespace orv_test {

// Installs the handler for the fatal signals (not under the sanitizers,
// which report crashes themselves).
void PrintStackOnCrash();

}  // namespace orv_test
