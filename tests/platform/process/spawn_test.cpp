#include "platform/process/spawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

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

}  // namespace
