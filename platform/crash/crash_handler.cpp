/*
 * Installs handlers for fatal signals that write a crash log and start a reporter while touching
 * only memory prepared in advance. Install copies the paths and the UTC offset into static buffers
 * and gives the installing thread the static alternate stack. On a signal, OnFatalSignal lets one
 * thread fill a CrashRecord from the clock, the signal and the register context. That thread
 * formats the record into gLog, writes err.log and, only when both the write and the close
 * succeed, forks the reporter. Every path ends in DieOf, which raises the signal again with its
 * default action.
 */
#include "platform/crash/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "platform/crash/signal_format.h"

// Passed to execve so the reporter gets the client's environment without building a new one.
extern char** environ;

namespace platform::crash {
namespace {

constexpr size_t kPathCapacity = 4096;

// Prepared at Install, read by the handler.
char gLogPath[kPathCapacity];
char gRootFolder[kPathCapacity];
char gReporter[kPathCapacity];
// Captured at Install because localtime_r is not async-signal-safe; a daylight-saving change after
// Install is not reflected.
long gUtcOffsetSeconds = 0;
const std::atomic<int32_t>* gUserId = nullptr;
char gLog[kCrashLogCapacity];
// sigaltstack applies per thread, so this stack serves only the thread that called Install.
alignas(16) char gAltStack[64 * 1024];

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

constexpr char kLogFormat[] =
    "orvine exception log(%d-%d-%d %d:%d:%d):\n code:%08X\n flag:%08X\n exp-address:%08X\n context:\n"
    "ContextFlags:%x\n DR:%x,%x,%x,%x,%x,%x\n Seg:%x,%x,%x,%x\n"
    " Register:%x,%x,%x,%x,%x,%x    %x,%x,%x,%x,%x,%x\n\n%s";

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long days, int& year, int& month, int& day) {
  // Worked through for days 0: 719,468 gives era 4, doe 135,080, yoe 369, doy 306 and mp 10, so
  // day 1, month 1 and year 369 + 1,600 + 1 = 1970.
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

void FillTime(CrashRecord& r) {
  const long local = static_cast<long>(time(nullptr)) + gUtcOffsetSeconds;
  long days = local / 86400;
  long secs = local % 86400;
  // Division truncates toward zero, so times before 1970 need a borrow: local -1 gives days -1 and
  // secs 86,399, which is 1969-12-31 23:59:59.
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  CivilFromDays(days, r.year, r.month, r.day);
  r.hour = static_cast<int>(secs / 3600);
  r.minute = static_cast<int>(secs / 60 % 60);
  r.second = static_cast<int>(secs % 60);
}

uint32_t ExceptionCode(int signal) {
  switch (signal) {
    case SIGSEGV:
    case SIGBUS:
      return 0xC0000005u;  // access violation
    case SIGFPE:
      return 0xC0000094u;  // integer divide by zero
    case SIGILL:
      return 0xC000001Du;  // illegal instruction
    default:
      // SIGABRT, the only other handled signal, lands here.
      return 0x40000015u;  // fatal application exit
  }
}

void FillContext(CrashRecord& r, const ucontext_t* uc) {
  r.contextFlags = 0x0010003Fu;  // "full context" in the original's terms
#if defined(__x86_64__)
  const greg_t* g = uc->uc_mcontext.gregs;
  // The shifts read REG_CSGSFS as CS in bits 0-15, GS in 16-31, FS in 32-47 and SS in 48-63; ES
  // and DS stay 0.
  const uint64_t csgsfs = static_cast<uint64_t>(g[REG_CSGSFS]);
  r.segments[0] = (csgsfs >> 16) & 0xFFFF;  // GS
  r.segments[1] = (csgsfs >> 32) & 0xFFFF;  // FS
  // -1 marks slots with no general register; CS and SS fill them after the loop.
  const int order[12] = {REG_RDI, REG_RSI, REG_RBX, REG_RDX, REG_RCX, REG_RAX,
                         REG_RBP, REG_RIP, -1,      REG_EFL, REG_RSP, -1};
  for (int i = 0; i < 12; ++i) r.registers[i] = order[i] >= 0 ? static_cast<uint64_t>(g[order[i]]) : 0;
  r.registers[8] = csgsfs & 0xFFFF;           // CS
  r.registers[11] = (csgsfs >> 48) & 0xFFFF;  // SS
  r.address = static_cast<uint64_t>(g[REG_RIP]);
  // Bit 1 of the x86 page-fault error code is set for a write.
  r.accessWrite = (static_cast<uint64_t>(g[REG_ERR]) & 2) ? 1 : 0;
#else
  (void)uc;
#endif
}

bool WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    // An interrupted write is retried, and a partial write advances the data and goes on.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // a short write that makes no progress is a failure
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

void StartReporter(int32_t userId) {
  if (gReporter[0] == '\0') return;
  char idText[24];
  // Sign extension keeps %d right for negative ids, so -1 prints as -1.
  const uint64_t arg = static_cast<uint64_t>(static_cast<int64_t>(userId));
  // snprintf is not async-signal-safe, so the id goes through SignalSafeFormat.
  SignalSafeFormat(idText, sizeof idText, "%d", &arg, 1);
  // _Fork runs no fork handlers: fork's would take the allocator's locks,
  // which the crashed thread may hold.
  pid_t pid = _Fork();
  // The parent does not wait for the child and goes on to die; a failed fork returns a negative
  // pid and simply skips the reporter.
  if (pid == 0) {
    // The reporter must not inherit the client's blocked stop signals.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int stop : {SIGINT, SIGTERM, SIGPIPE}) sigaction(stop, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The reporter runs in the program folder, where the err.log argument resolves.
    if (chdir(gRootFolder) != 0) _exit(127);
    char errLog[] = "err.log";
    char* argv[] = {gReporter, idText, errLog, nullptr};
    execve(gReporter, argv, environ);
    _exit(127);  // a missing reporter is ignored
  }
}

// The thread that writes the log; 0 while none does.
std::atomic<pid_t> gReportingThread{0};

// Ends the process the way the signal would have.
[[noreturn]] void DieOf(int signal) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  // The handler is reset to the default and the signal unblocked, since the kernel blocks a signal
  // while its handler runs. raise then ends the process with the signal's own status, and _exit
  // covers a raise that returns: SIGSEGV (11) would give 139.
  sigaction(signal, &dfl, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  // One log and one reporter per crash: a second thread that crashes
  // meanwhile waits for the first to end the process. The first thread
  // crashing again in here gives up on the log.
  pid_t expected = 0;
  const pid_t self = gettid();
  // The thread that wins the swap writes the log; gettid tells a re-entry by that same thread
  // apart from a crash on another thread.
  if (!gReportingThread.compare_exchange_strong(expected, self)) {
    if (expected == self) DieOf(signal);
    // Other crashing threads park here until DieOf ends the process.
    for (;;) pause();
  }
  CrashRecord r{};
  FillTime(r);
  r.code = ExceptionCode(signal);
  FillContext(r, static_cast<const ucontext_t*>(context));
  r.accessViolation = r.code == 0xC0000005u;
  r.accessAddress = reinterpret_cast<uint64_t>(info ? info->si_addr : nullptr);
  const size_t length = FormatCrashLog(r, gLog, sizeof gLog);

  // O_TRUNC replaces the previous crash's log, and O_CLOEXEC keeps the descriptor out of the
  // reporter.
  int fd = open(gLogPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool written = fd >= 0 && WriteAll(fd, gLog, length);
  // A failed close can mean lost data, so it also withholds the reporter.
  if (fd >= 0 && close(fd) != 0) written = false;
  if (written) StartReporter(gUserId ? gUserId->load(std::memory_order_relaxed) : 0);
  DieOf(signal);
}

bool CopyPath(char* dst, const std::string& src) {
  // One byte is kept for the terminator, so a path holds at most 4,095 characters.
  if (src.size() + 1 > kPathCapacity) return false;
  std::memcpy(dst, src.c_str(), src.size() + 1);
  return true;
}

}  // namespace

size_t FormatCrashLog(const CrashRecord& r, char* out, size_t size) {
  char violation[256];
  // The violation line is formatted on its own and handed to %s as a pointer.
  if (r.accessViolation) {
    const uint64_t args[] = {r.accessWrite, r.accessAddress};
    SignalSafeFormat(violation, sizeof violation, "access violation:%u\n acc-address:%08X,", args, 2);
  } else {
    SignalSafeFormat(violation, sizeof violation, "-------------", nullptr, 0);
  }
  // The order must match kLogFormat's 33 conversions: six date fields, code, flags, address,
  // context flags, then six debug, four segment and twelve register words, then the violation
  // text.
  const uint64_t args[] = {static_cast<uint64_t>(r.year),
                           static_cast<uint64_t>(r.month),
                           static_cast<uint64_t>(r.day),
                           static_cast<uint64_t>(r.hour),
                           static_cast<uint64_t>(r.minute),
                           static_cast<uint64_t>(r.second),
                           r.code,
                           r.flags,
                           r.address,
                           r.contextFlags,
                           r.debug[0],
                           r.debug[1],
                           r.debug[2],
                           r.debug[3],
                           r.debug[4],
                           r.debug[5],
                           r.segments[0],
                           r.segments[1],
                           r.segments[2],
                           r.segments[3],
                           r.registers[0],
                           r.registers[1],
                           r.registers[2],
                           r.registers[3],
                           r.registers[4],
                           r.registers[5],
                           r.registers[6],
                           r.registers[7],
                           r.registers[8],
                           r.registers[9],
                           r.registers[10],
                           r.registers[11],
                           reinterpret_cast<uint64_t>(violation)};
  // Output longer than size is cut off and still terminated.
  return SignalSafeFormat(out, size, kLogFormat, args, sizeof args / sizeof args[0]);
}

bool Install(const std::string& rootFolder, const std::string& reporter, const std::atomic<int32_t>* userId) {
  std::string root = rootFolder;
  // A trailing slash is added so err.log joins cleanly, and an empty root becomes "/".
  if (root.empty() || root.back() != '/') root += '/';
  if (!CopyPath(gRootFolder, root) || !CopyPath(gLogPath, root + "err.log") ||
      !CopyPath(gReporter, reporter)) {
    return false;
  }
  gUserId = userId;
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  gUtcOffsetSeconds = local.tm_gmtoff;

  stack_t stack{};
  stack.ss_sp = gAltStack;
  stack.ss_size = sizeof gAltStack;
  // Registers the static stack for this thread only; other threads take their own through
  // UseAlternateStackOnThisThread.
  if (sigaltstack(&stack, nullptr) != 0) return false;
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  // SA_ONSTACK runs the handler on the alternate stack, so a stack overflow can still be logged.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) {
    if (sigaction(signal, &action, nullptr) != 0) return false;
  }
  return true;
}

}  // namespace platform::crash
