// A stand-in server on an ephemeral loopback port serving a temporary folder.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/http/user_agent.h"
#include "tools/standin/standin_server.h"

namespace VL3D::HTTP::testing_support {

class StandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orv-standin-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    server_ = std::make_unique<standin::Server>(standin::ServerOptions{.root = root_});
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    HttpSetUserAgent(kClientUserAgent);
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(root_);
  }
  void WriteFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Url(const std::string& path) const { return server_->Url(path); }

  std::string root_;
  std::unique_ptr<standin::Server> server_;
};

}  // namespace VL3D::HTTP::testing_support
