/*
 * Checks the parser that reads key = value deployment text into a DeploySettings, and the loader
 * that reads deploy.ini from a folder. Each rejected line adds one message to an optional problems
 * list and leaves that key at its default, while earlier good lines still apply.
 */
#include "engine/config/deploy_settings.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

using VL3D::DeploySettings;
using VL3D::LoadDeploySettings;
using VL3D::ParseDeploySettings;

TEST(DeploySettings, ReadsEveryKeyAndSkipsCommentsAndBlankLines) {
  std::vector<std::string> problems;
  // The text opens with a UTF-8 byte order mark and mixes CRLF and LF endings; '#' and ';' lines
  // are comments, and spaces around keys and values are trimmed.
  DeploySettings s = ParseDeploySettings(
      "\xEF\xBB\xBF# servers\r\n"
      "community_host = chat.example.test\r\n"
      "\n"
      "; the port\n"
      "  community_port=6200  \n"
      "web_host = www.example.test:8081\n"
      "static_host = cdn.example.test",
      &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(s.communityHost, "chat.example.test");
  EXPECT_EQ(s.communityPort, 6200);
  EXPECT_EQ(s.webHost, "www.example.test:8081");
  EXPECT_EQ(s.staticHost, "cdn.example.test");
}

// Ports must be decimal in 1..65535, hosts have no spaces, scheme or path, a key needs '=', and
// unknown keys are problems; each message names its line.
TEST(DeploySettings, BadLinesAreReportedOnceAndKeepTheDefaults) {
  const DeploySettings defaults;
  const struct {
    const char* line;
  } cases[] = {
      {"community_port = 0"},
      {"community_port = 65536"},
      {"community_port = 51x"},
      {"community_port = -1"},
      {"community_port ="},
      {"community_host = a b"},
      {"community_host"},
      {"colour = blue"},
      {"community_port = 999999"},
      // An address, not a host: "http://" would be put in front of it.
      {"community_host = https://chat.example.test"},
      {"community_host = chat.example.test/x"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    // The good first line shows a later rejection keeps it.
    DeploySettings s = ParseDeploySettings(std::string("web_host = w\n") + c.line + "\n", &problems);
    ASSERT_EQ(problems.size(), 1u) << c.line;
    EXPECT_NE(problems[0].find("line 2"), std::string::npos) << problems[0];
    EXPECT_EQ(s.communityHost, defaults.communityHost) << c.line;
    EXPECT_EQ(s.communityPort, defaults.communityPort) << c.line;
    EXPECT_EQ(s.webHost, "w") << "the good line before still counts: " << c.line;
  }
}

TEST(DeploySettings, ProblemsMayBeIgnored) {
  // With a null problems pointer, the bad line is skipped silently and the port is still read.
  DeploySettings s = ParseDeploySettings("nonsense\ncommunity_port = 7\n", nullptr);
  EXPECT_EQ(s.communityPort, 7);
}

TEST(DeploySettings, LoadsFromTheProgramFolderAndMissingFileGivesDefaults) {
  namespace fs = std::filesystem;
  // The process id keeps parallel test runs from sharing a folder.
  fs::path dir = fs::temp_directory_path() / ("orv_deploy_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<std::string> problems;
  DeploySettings missing = LoadDeploySettings(dir.string(), &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(missing.communityPort, DeploySettings{}.communityPort);

  std::ofstream(dir / "deploy.ini") << "community_host = 10.0.0.2\ncommunity_port = 5200\n";
  DeploySettings loaded = LoadDeploySettings(dir.string(), &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(loaded.communityHost, "10.0.0.2");
  EXPECT_EQ(loaded.communityPort, 5200);
  fs::remove_all(dir);
}
