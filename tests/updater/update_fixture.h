// A program folder and a static-content stand-in for end-to-end runs of the
// updater: an installed version (package, loose files, version file), a newer
// version published on the server, and a run of the Wendrel program in
// headless mode in the folder.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/standin/standin_server.h"

namespace orv_test {

// Engine names (GBK, backslashes) and their contents.
using FileSet = std::vector<std::pair<std::string, std::string>>;

struct UpdaterRun {
  int exitCode = -1;
  std::vector<std::string> lines;  // stdout, UTF-8, one per line
};

class UpdateFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs files: names beginning with "content\" go into Content.vlp, the
  // others are written into the program folder; config.vlp lists them all.
  void Install(const FileSet& files, const std::string& versionPair = "1.0.0,1.0.0");
  // Puts files and their list on the server (files named in extraListed are
  // listed with the given digest but not stored).
  void Publish(const FileSet& files, const std::string& versionPair = "1.0.1,1.0.0",
               const std::vector<std::string>& extraListed = {});

  // Runs the Wendrel program in the program folder with --headless.
  UpdaterRun RunUpdater();

  std::string ProgramPath(const std::string& relativeUtf8) const { return program_ + "/" + relativeUtf8; }
  std::string ReadDisk(const std::string& path) const;
  // Writes a real file, making the folders on the way.
  static void WriteDisk(const std::string& path, const std::string& bytes);
  bool Exists(const std::string& path) const;
  // The members of the program folder's Content.vlp read back through the reader.
  std::string ReadMember(const std::string& name) const;
  bool HasMember(const std::string& name) const;
  // Whether the last run started the client stand-in: RunUpdater returns only
  // after a client it started has left its marker and ended.
  bool ClientStarted() const;
  bool ClientNotStarted() const { return !ClientStarted(); }
  // Waits until the server has been asked for path (a download is under way).
  ::testing::AssertionResult AskedFor(const std::string& path) const;

 public:
  // The version file as the updater writes it: 16 bytes of version pair, then the deflated list.
  static std::string VersionFile(const std::string& listText, const std::string& versionPair);
  static std::string ListText(const FileSet& files);
  // The status line of a GBK text, as headless mode prints it.
  static std::string Line(const char* gbk);

 protected:
  orv::test::TempFolder folder_;
  std::string root_, program_, server_, outside_;
  std::unique_ptr<standin::Server> server;
};

}  // namespace orv_test
