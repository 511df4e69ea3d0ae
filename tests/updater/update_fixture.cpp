#include "tests/updater/update_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/core/md5_hex.h"
#include "engine/package/package.h"
#include "engine/package/package_writer.h"
#include "engine/package/raw_deflate.h"
#include "platform/text/codepage.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace orv_test {
namespace {

namespace fs = std::filesystem;

// Only the lower-case and capitalised prefixes count and something must follow, so "CONTENT\x" or
// a bare "content\" become loose files.
bool IsMember(const std::string& name) {
  return name.size() > 8 && (name.compare(0, 8, "content\\") == 0 || name.compare(0, 8, "Content\\") == 0);
}

std::string DiskName(const std::string& engineName) {
  std::string utf8 = platform::text::GbkToUtf8(engineName);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  return utf8;
}

// Passes a child's standard error on to ours until every writer has closed it.
void CopyUntilClosed(int fd) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      std::cerr.write(buffer, got);
    } else if (got == 0 || errno != EINTR) {
      return;
    }
  }
}

}  // namespace

void UpdateFixture::WriteDisk(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void UpdateFixture::SetUp() {
  ASSERT_FALSE(folder_.path().empty());
  root_ = folder_.path();
  program_ = root_ + "/program";
  server_ = root_ + "/server";
  outside_ = root_ + "/outside";
  for (const std::string& dir : {program_, server_, outside_}) fs::create_directories(dir);
  server = std::make_unique<standin::Server>(standin::ServerOptions{.root = server_});
  ASSERT_TRUE(server->Start());
  WriteDisk(program_ + "/deploy.ini", "static_host = " + server->HostPort() + "\n");
  // The client stand-in: named as the updater looks for it, leaves a marker.
  WriteDisk(program_ + "/Orvine", "#!/bin/sh\necho started > client_started.marker\n");
  chmod((program_ + "/Orvine").c_str(), 0755);
  WriteDisk(server_ + "/changelog.txt", "1.0.1: new things\n");
}

// Tests that loop over cases call TearDown then SetUp; folder_ is not recreated, so files of an
// earlier case stay unless overwritten.
void UpdateFixture::TearDown() {
  server.reset();  // before the folder it serves goes with the fixture
}

std::string UpdateFixture::ListText(const FileSet& files) {
  std::string text;
  for (const auto& [name, bytes] : files) {
    char digest[VL3D::kMd5HexSize];
    VL3D::Md5Hex(digest, bytes.data(), bytes.size());
    text += name + ":" + digest + "\r\n";
  }
  return text;
}

// The pair is cut to 15 bytes so the 16-byte header always ends in at least one NUL; "1.0.1,1.0.0"
// fills 11 bytes and 5 NULs follow.
std::string UpdateFixture::VersionFile(const std::string& listText, const std::string& versionPair) {
  std::string file(16, '\0');
  file.replace(0, std::min<size_t>(versionPair.size(), 15), versionPair.substr(0, 15));
  std::vector<uint8_t> deflated;
  EXPECT_EQ(VL3D::DeflateRaw(listText.data(), listText.size(), deflated), S_OK);
  file.append(deflated.begin(), deflated.end());
  return file;
}

void UpdateFixture::Install(const FileSet& files, const std::string& versionPair) {
  std::vector<VL3D::ChangeRecord> members;
  for (const auto& file : files) {
    if (!IsMember(file.first)) {
      WriteDisk(ProgramPath(DiskName(file.first)), file.second);
      continue;
    }
    std::vector<uint8_t> data(file.second.begin(), file.second.end());
    members.push_back({file.first, std::move(data), VL3D::kChangeAdd, 0});
  }
  VL3D::Package record;
  VL3D::PackageInit(record);
  record.compressExtensions = VL3D::DefaultCompressExtensions();
  // ASSERT returns from Install at once, so a failed package leaves config.vlp as it was.
  ASSERT_EQ(VL3D::PackageCreate(ProgramPath("Content.vlp"), 0, record, members), S_OK);
  VL3D::PackageRelease(record);
  WriteDisk(ProgramPath("config.vlp"), VersionFile(ListText(files), versionPair));
}

void UpdateFixture::Publish(const FileSet& files, const std::string& versionPair,
                            const std::vector<std::string>& extraListed) {
  std::string list = ListText(files);
  // These names get a fixed digest and no stored file, so nothing on the server backs them.
  for (const std::string& name : extraListed) list += name + ":0123456789abcdef0123456789abcdef\r\n";
  for (const auto& [name, bytes] : files) WriteDisk(server_ + "/" + DiskName(name), bytes);
  WriteDisk(server_ + "/config.vlp", VersionFile(list, versionPair));
}

UpdaterRun UpdateFixture::RunUpdater() {
  UpdaterRun run;
  const std::string program = std::string(ORV_BINARY_DIR) + "/updater/app/Wendrel";
  const std::string output = root_ + "/stdout.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, program_.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Forces WENDREL_WAIT_PERCENT to 0 and drops any inherited copy (21 is the length of its "NAME="
  // prefix), so the child sees one value.
  std::vector<std::string> env = {"WENDREL_WAIT_PERCENT=0"};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "WENDREL_WAIT_PERCENT=", 21) != 0) env.emplace_back(*e);
  }
  std::vector<char*> envp;
  // envp points into the strings of env, which must live until posix_spawn returns.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string headless = "--headless";
  std::string name = program;
  char* argv[] = {name.data(), headless.data(), nullptr};
  // Wendrel's standard error is a pipe, and a client it starts inherits it:
  // the pipe ends only when Wendrel and any client it started have both
  // gone, so after that the client's marker is there or never will be.
  int errPipe[2] = {-1, -1};
  // O_CLOEXEC keeps the original pipe ends out of the child; only the dup2 copy on fd 2 survives
  // exec.
  EXPECT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed, or the read below would never see end of file.
  close(errPipe[1]);
  EXPECT_EQ(rc, 0) << program;
  if (rc == 0) CopyUntilClosed(errPipe[0]);
  close(errPipe[0]);
  if (rc != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal maps to 128 plus its number, so signal 9 gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::istringstream lines(ReadDisk(output));
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

std::string UpdateFixture::ReadDisk(const std::string& path) const {
  return orv::test::ReadAll(path);
}

// lstat counts a symlink itself, even a dangling one, as existing.
bool UpdateFixture::Exists(const std::string& path) const {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// "<missing>" comes back when the package cannot be opened or the member cannot be read, so a
// missing member does not compare equal to empty content.
std::string UpdateFixture::ReadMember(const std::string& name) const {
  VL3D::Package package;
  VL3D::PackageInit(package);
  std::string bytes = "<missing>";
  if (Succeeded(VL3D::PackageOpenFile(package, ProgramPath("Content.vlp"), "Content.vlp"))) {
    VL3D::FileBuffer buffer;
    if (Succeeded(VL3D::PackageReadMember(name, package, buffer))) bytes.assign(buffer.view());
  }
  VL3D::PackageRelease(package);
  return bytes;
}

bool UpdateFixture::HasMember(const std::string& name) const {
  VL3D::Package package;
  VL3D::PackageInit(package);
  bool has = Succeeded(VL3D::PackageOpenFile(package, ProgramPath("Content.vlp"), "Content.vlp")) &&
             VL3D::PackageHasMember(package, name);
  VL3D::PackageRelease(package);
  return has;
}

::testing::AssertionResult UpdateFixture::AskedFor(const std::string& path) const {
  const auto asked = [&] {
    for (const standin::RecordedRequest& request : server->Requests()) {
      if (request.path == path) return true;
    }
    return false;
  };
  // Polls the recorded requests with a 1 ms pause; the last lambda reports the request count.
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
  return WaitUntil(("a request for " + path).c_str(), asked, pause, 100000,
                   [&] { return std::to_string(server->Requests().size()) + " requests"; });
}

// The marker persists between runs, so tests remove it before running again.
bool UpdateFixture::ClientStarted() const {
  return Exists(ProgramPath("client_started.marker"));
}

// Turns a GBK status text into the UTF-8 form that the lines of RunUpdater hold, without a line
// ending.
std::string UpdateFixture::Line(const char* gbk) {
  return platform::text::GbkToUtf8(gbk);
}

}  // namespace orv_test
