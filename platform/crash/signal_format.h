// A printf subset that is safe inside a signal handler: no allocation, no
// locale, no locks. Conversions: %d %u %x %X with an optional zero-padded
// width (%08X), %s, %%. Arguments are passed as 64-bit words (strings as
// pointers). Always terminates; returns the length written.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::crash {

size_t SignalSafeFormat(char* out, size_t size, const char* format, const uint64_t* args, size_t argCount);

}  // namespace platform::crash
