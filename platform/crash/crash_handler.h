// The process's last words: on a fatal signal, write a crash log into the
// program folder and, only when that worked, start the crash reporter.
// Everything the handler needs is prepared at Install; the handler itself
// uses static storage and async-signal-safe calls only.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::crash {

// What the log shows of one crash, in the engine's terms (Windows exception
// codes, x86_64 registers).
struct CrashRecord {
  int year, month, day, hour, minute, second;
  uint32_t code;  // 0xC0000005 for an access violation
  uint32_t flags;
  uint64_t address;  // instruction pointer
  uint32_t contextFlags;
  uint64_t debug[6];       // DR0-3, DR6, DR7: not readable on Linux, 0
  uint64_t segments[4];    // GS, FS, ES, DS
  uint64_t registers[12];  // RDI RSI RBX RDX RCX RAX, RBP RIP CS EFLAGS RSP SS
  bool accessViolation;
  uint32_t accessWrite;  // 1 when the faulting access was a write
  uint64_t accessAddress;
};

inline constexpr size_t kCrashLogCapacity = 4096;

// Formats the whole log (at most 4,095 characters) into out; returns its length.
size_t FormatCrashLog(const CrashRecord& record, char* out, size_t size);

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
// rootFolder: the program folder (a real path). reporter: the reporter's
// path, started as `reporter <user id> err.log` in rootFolder. userId is read
// at crash time. False when a path is too long or sigaction fails.
bool Install(const std::string& rootFolder, const std::string& reporter, const std::atomic<int32_t>* userId);

}  // namespace platform::crash
