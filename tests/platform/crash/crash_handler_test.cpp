/*
 * Tests crash reporting at two levels. The first two tests format a crash record into the log text
 * and check that the signal-safe formatter truncates and terminates. The death tests install the
 * handler in a child process that then crashes. The parent checks that err.log was written in the
 * program folder and that a reporter script was started with the user id and the log name. They
 * also check that no reporter starts when the log cannot be opened, that the reporter begins with
 * no signal blocked, and that two threads crashing together produce one log and one reporter.
 */
#include "platform/crash/crash_handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/crash/signal_format.h"
#include "tests/support/wait_until.h"

namespace fs = std::filesystem;
using platform::crash::CrashRecord;

TEST(CrashLog, FormatsTheHeaderRegistersAndTheLastLine) {
  CrashRecord r{};
  r.year = 2026;
  r.month = 1;
  r.day = 9;
  r.hour = 7;
  r.minute = 5;
  r.second = 3;
  r.code = 0xC0000005u;
  r.address = 0x401000;
  r.contextFlags = 0x1003f;
  // Twelve register values 0xa0 to 0xab, printed as two groups of six.
  for (int i = 0; i < 12; ++i) r.registers[i] = 0xa0 + i;
  r.accessViolation = true;
  r.accessWrite = 1;
  r.accessAddress = 0x10;
  char out[platform::crash::kCrashLogCapacity];
  platform::crash::FormatCrashLog(r, out, sizeof out);
  EXPECT_STREQ(
      out,
      "orvine exception log(2026-1-9 7:5:3):\n code:C0000005\n flag:00000000\n exp-address:00401000\n"
      " context:\nContextFlags:1003f\n DR:0,0,0,0,0,0\n Seg:0,0,0,0\n"
      " Register:a0,a1,a2,a3,a4,a5    a6,a7,a8,a9,aa,ab\n\n"
      "access violation:1\n acc-address:00000010,");

  // Without the access-violation part, the log ends with a line of dashes after a blank line.
  r.accessViolation = false;
  r.code = 0xC0000094u;
  platform::crash::FormatCrashLog(r, out, sizeof out);
  EXPECT_TRUE(std::string(out).ends_with("\n\n-------------"));
}

TEST(CrashLog, SignalSafeFormatTruncatesAndTerminates) {
  // -12 is stored as its two's-complement uint64 and printed signed by %d. %s reads its pointer
  // from the arguments.
  const uint64_t args[] = {static_cast<uint64_t>(-12), 255, 0xBE, reinterpret_cast<uint64_t>("xyz")};
  char out[64];
  platform::crash::SignalSafeFormat(out, sizeof out, "%d|%x|%04X|%s|%%|%u", args, 4);
  EXPECT_STREQ(out, "-12|ff|00BE|xyz|%|0");  // a missing argument reads as 0
  char small[5];
  // The return value is the number of characters written: 3 for "xyz". "abcdefgh" is cut to the 4
  // that fit before the terminator in 5 bytes.
  EXPECT_EQ(platform::crash::SignalSafeFormat(small, sizeof small, "%s", args + 3, 1), 3u);
  EXPECT_EQ(platform::crash::SignalSafeFormat(small, sizeof small, "abcdefgh", nullptr, 0), 4u);
  EXPECT_STREQ(small, "abcd");
}

namespace {

// A program folder with a stand-in reporter that records its arguments.
struct CrashFolder {
  fs::path root;
  fs::path reporter;
  fs::path marker;
  CrashFolder() {
    char tmpl[] = "/tmp/orv-crash-XXXXXX";
    // mkdtemp replaces the XXXXXX, so each test gets a folder of its own.
    root = mkdtemp(tmpl);
    reporter = root / "Dastrel";
    marker = root / "reporter-ran";
    // The reporter script writes its arguments on one line into the marker file.
    std::ofstream(reporter) << "#!/bin/sh\necho \"$@\" > \"" << marker.string() << "\"\n";
    // owner_all includes execute permission, which the script needs to be run.
    fs::permissions(reporter, fs::perms::owner_all);
  }
  ~CrashFolder() { fs::remove_all(root); }
  std::string ReadFile(const fs::path& p) const {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // True while a process runs the stand-in reporter (its path is in the
  // command line of the shell running it).
  bool ReporterRunning() const {
    const std::string path = reporter.string();
    std::error_code ec;
    // The error_code overload keeps the iterator from throwing. Non-process entries have no
    // cmdline and read as empty.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (cmdline.find(path) != std::string::npos) return true;
    }
    return false;
  }
  // Until the marker exists and no reporter runs any more: every reporter
  // the crash started (they start before the crashed process ends) has
  // written what it would write.
  bool WaitForMarker() const {
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
    // Polls every 10 ms. The last lambda tells which part was still missing if the wait fails.
    return orv_test::WaitUntil(
        "the reporter's marker, with no reporter left running",
        [this] { return fs::exists(marker) && !ReporterRunning(); }, pause, 3000,
        [this] { return fs::exists(marker) ? "the marker, and a reporter still runs" : "no marker"; });
  }
};

// The user id the handler is given; the reporter gets it as its first argument.
std::atomic<int32_t> gUserId{4242};

[[noreturn]] void CrashIn(const CrashFolder& folder) {
  // Exit codes 3 and 4 make EXPECT_EXIT fail: the child must die by SIGSEGV, which means the
  // handler has to end the process with that signal.
  if (!platform::crash::Install(folder.root.string(), folder.reporter.string(), &gUserId)) std::_Exit(3);
  raise(SIGSEGV);
  std::_Exit(4);
}

}  // namespace

TEST(CrashHandlerDeathTest, WritesTheLogAndStartsTheReporter) {
  CrashFolder folder;
  EXPECT_EXIT(CrashIn(folder), testing::KilledBySignal(SIGSEGV), "");
  const std::string log = folder.ReadFile(folder.root / "err.log");
  EXPECT_TRUE(log.starts_with("orvine exception log(")) << log;
  EXPECT_NE(log.find(" code:C0000005\n"), std::string::npos);
  EXPECT_NE(log.find("access violation:"), std::string::npos);
  ASSERT_TRUE(folder.WaitForMarker());
  // The reporter got the user id and the log's name relative to the folder.
  EXPECT_EQ(folder.ReadFile(folder.marker), "4242 err.log\n");
}

TEST(CrashHandlerDeathTest, AnUnwritableLogStartsNothing) {
  CrashFolder folder;
  // A directory at the log's path makes the log impossible to open.
  fs::create_directory(folder.root / "err.log");  // opening it for writing fails, even as root
  EXPECT_EXIT(CrashIn(folder), testing::KilledBySignal(SIGSEGV), "");
  // A reporter would have been started before the crashed process ended.
  EXPECT_FALSE(folder.ReporterRunning());
  EXPECT_FALSE(fs::exists(folder.marker));
}

namespace {

[[noreturn]] void CrashWithStopSignalsBlocked(const CrashFolder& folder, const std::string& reporter) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Blocks the stop signals in the crashing thread before Install, so a reporter started from it
  // would inherit the mask unless the handler clears it.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  if (!platform::crash::Install(folder.root.string(), reporter, &gUserId)) std::_Exit(3);
  raise(SIGSEGV);
  std::_Exit(4);
}

// Two threads released together, both crashing.
[[noreturn]] void CrashInTwoThreads(const CrashFolder& folder) {
  if (!platform::crash::Install(folder.root.string(), folder.reporter.string(), &gUserId)) std::_Exit(3);
  // Both threads spin on go so that they reach raise almost together.
  std::atomic<bool> go{false};
  auto crash = [&go] {
    while (!go.load()) {
    }
    raise(SIGSEGV);
  };
  std::thread first(crash), second(crash);
  go.store(true);
  first.join();
  second.join();
  std::_Exit(4);
}

}  // namespace

// The client blocks SIGINT and SIGTERM in every thread; the reporter it
// starts must not inherit that (a compiled probe: a shell would hide it).
TEST(CrashHandlerDeathTest, TheReporterStartsWithNoSignalBlocked) {
  CrashFolder folder;
  EXPECT_EXIT(CrashWithStopSignalsBlocked(folder, SIGNAL_PROBE), testing::KilledBySignal(SIGSEGV), "");
  const fs::path report = folder.root / "signal-probe.txt";
  // Polls up to 300 times, 10 ms apart, for the probe's report.
  for (int i = 0; i < 300 && !fs::exists(report); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(folder.ReadFile(report), "blocked= INT=dfl TERM=dfl PIPE=dfl\n");
}

TEST(CrashHandlerDeathTest, TwoThreadsCrashingTogetherWriteOneLogAndStartOneReporter) {
  // Five rounds, because the two crashes only sometimes overlap.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    CrashFolder folder;
    // The script appends with >>, so a second reporter would add a second line to the marker.
    std::ofstream(folder.reporter) << "#!/bin/sh\necho \"$@\" >> \"" << folder.marker.string() << "\"\n";
    EXPECT_EXIT(CrashInTwoThreads(folder), testing::KilledBySignal(SIGSEGV), "");
    ASSERT_TRUE(folder.WaitForMarker());  // a second reporter, had it started, has ended too
    EXPECT_EQ(folder.ReadFile(folder.marker), "4242 err.log\n");
    const std::string log = folder.ReadFile(folder.root / "err.log");
    EXPECT_TRUE(log.starts_with("orvine exception log(")) << log;
    // Searching from position 1 finds any second header after the first.
    EXPECT_EQ(log.find("orvine exception log(", 1), std::string::npos) << log;
  }
}
