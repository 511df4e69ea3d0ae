// The world of the end-to-end tests: a program folder made from the demo
// content the build packed, the stand-in community server (login, instant
// messages, homes) with the users "demo" and "guest", friends of each other,
// and the static-content stand-in, with a deploy.ini that names both.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/fs/path_resolver.h"
#include "platform/web/gtk_thread.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/support/community_stand_in.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminating_xvfb.h"
#include "tools/standin/standin_server.h"

namespace e2e {

inline constexpr uint32_t kDemo = 1001, kGuest = 1002;

class StandInsFixture : public ::testing::Test {
 protected:
  void SetUp() override { StartStandIns({"Content.vlp", "config.vlp"}); }

  // The files of the build's program folder to copy; web is the static
  // stand-in's options, filled in here but for what the caller set.
  void StartStandIns(std::initializer_list<const char*> files, standin::ServerOptions web = {}) {
    // As the client's own start does before any thread runs: the first page
    // a client asks for would otherwise change the environment while another
    // client's threads read it.
    platform::web::PrepareProcessForWebPages();
    const std::filesystem::path program = std::filesystem::path(ORV_BINARY_DIR) / "program";
    root_ = folder_ / "program";
    std::filesystem::create_directories(std::filesystem::path(root_) / "com");
    for (const char* file : files) {
      std::filesystem::copy_file(program / file, std::filesystem::path(root_) / file);
    }
    // Users and friends a test set before are kept.
    server_.login.users.insert(server_.login.users.begin(),
                               {{"demo", "secret", kDemo}, {"guest", "secret2", kGuest}});
    server_.imConfig.friends[kDemo].insert(kGuest);
    server_.imConfig.friends[kGuest].insert(kDemo);
    ASSERT_TRUE(server_.Start());

    web.root = (std::filesystem::path(ORV_BINARY_DIR) / "server").string();
    web.webUsers = {{kDemo, Credential("secret")}, {kGuest, Credential("secret2")}};
    web_ = std::make_unique<standin::Server>(web);
    ASSERT_TRUE(web_->Start());
    folder_.Write("program/deploy.ini",
                  "community_host = 127.0.0.1\ncommunity_port = " + std::to_string(server_.Port()) +
                      "\nweb_host = " + web_->HostPort() + "\nstatic_host = " + web_->HostPort() + "\n");
    platform::fs::SetProgramFolder(root_);
  }

  orv::test::TempFolder folder_;
  std::string root_;
  orv::test::CommunityStandIn server_;
  std::unique_ptr<standin::Server> web_;
};

// The same world with an X server for the web pages the home's screen
// shows: one for the whole program, as the web engine keeps its connection
// to the first one until the process ends.
class StandInsWithPagesFixture : public StandInsFixture {
 protected:
  void SetUp() override {
    static const std::string display = orv::test::StartTerminatingXvfb();
    ASSERT_FALSE(display.empty()) << "Xvfb (package xvfb) is needed";
    setenv("DISPLAY", display.c_str(), 1);
    StandInsFixture::SetUp();
  }
};

}  // namespace e2e
