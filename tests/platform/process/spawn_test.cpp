#include "platform/process/spawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/temp_folder.h"

namespace {

// The names in the child's /proc/self/fd, as `ls` prints them.
bool ListsDescriptor(const std::string& listing, int fd) {
  std::istringstream names(listing);
  for (std::string name; names >> name;) {
    if (name == std::to_string(fd)) return true;
  }
  return false;
}

TEST(Spawn, TheChildKeepsNoneOfOurDescriptorsBeyondTheStandardThree) {
  orv::test::TempFolder temp;
  // A descriptor without close-on-exec, placed well above what `ls` opens itself.
  const int plain = open("/dev/null", O_RDONLY);
  ASSERT_GE(plain, 0);
  const int leaked = fcntl(plain, F_DUPFD, 100);
  close(plain);
  ASSERT_GE(leaked, 100);

  // The child is not waited for; it reports through a FIFO, which this side
  // reads to the end.
  const std::string fifo = temp / "fds";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(platform::process::Spawn("/bin/sh", {"-c", "ls /proc/self/fd > fds"}, temp.path()));
  const int reader = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string listing;
  char buffer[512];
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) listing.append(buffer, n);
  close(reader);
  close(leaked);

  EXPECT_TRUE(ListsDescriptor(listing, 1)) << listing;
  EXPECT_FALSE(ListsDescriptor(listing, leaked)) << listing;
}

// The client blocks SIGINT and SIGTERM in every thread; whatever it starts
// must still be stoppable by them.
TEST(Spawn, TheChildStartsWithNoSignalBlockedAndTheStopSignalsAtTheirDefault) {
  orv::test::TempFolder temp;
  sigset_t stop, saved;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &stop, &saved), 0);
  struct sigaction ignore {
  }, savedPipe{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &savedPipe);

  const bool started = platform::process::Spawn(SIGNAL_PROBE, {}, temp.path());
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  sigaction(SIGPIPE, &savedPipe, nullptr);
  ASSERT_TRUE(started);

  const std::string report = temp / "signal-probe.txt";
  for (int i = 0; i < 500 && !std::filesystem::exists(report); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(orv::test::ReadAll(report), "blocked= INT=dfl TERM=dfl PIPE=dfl\n");
}

// Several files may answer to a program's name; which one is found must not
// depend on the order in which the folder lists them.
TEST(FindProgramInFolder, PrefersTheExactNameWhateverTheFolderOrder) {
  orv::test::TempFolder temp;
  for (const char* name : {"Wendrel", "wendrel.exe", "WENDREL", "notes.txt"}) {
    temp.Write(name, "#!/bin/sh\n");
    chmod((temp / name).c_str(), 0755);
  }
  temp.Write("orvine.exe", "not runnable");
  using platform::process::FindProgramFileInFolder;
  using platform::process::FindProgramInFolder;
  EXPECT_EQ(FindProgramInFolder(temp.path(), "wendrel.exe"), temp / "wendrel.exe");
  EXPECT_EQ(FindProgramInFolder(temp.path(), "Wendrel"), temp / "Wendrel");
  EXPECT_EQ(FindProgramInFolder(temp.path(), "Wendrel.exe"), temp / "Wendrel");
  EXPECT_EQ(FindProgramInFolder(temp.path(), "wendrel"), temp / "WENDREL");  // byte order among the rest
  EXPECT_EQ(FindProgramInFolder(temp.path(), "Orvine.exe"), "");
  EXPECT_EQ(FindProgramFileInFolder(temp.path(), "Orvine.exe"), temp / "orvine.exe");
  EXPECT_EQ(FindProgramInFolder(temp.path(), "dastrel.exe"), "");
}

}  // namespace
