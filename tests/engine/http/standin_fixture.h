// A stand-in server on an ephemeral loopback port serving a temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/http/user_agent.h"
#include "tests/support/pump_frames.h"
#include "tests/support/temp_folder.h"
#include "tools/standin/standin_server.h"

namespace VL3D::HTTP::testing_support {

class StandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    root_ = folder_.path();
    server_ = std::make_unique<standin::Server>(standin::ServerOptions{.root = root_});
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    HttpSetUserAgent(kClientUserAgent);
  }
  void TearDown() override { server_.reset(); }
  void WriteFile(const std::string& relative, const std::string& bytes) { folder_.Write(relative, bytes); }
  std::string Url(const std::string& path) const { return server_->Url(path); }
  // Waits until the stand-in has received a request; false at the hang guard.
  bool WaitForFirstRequest() const {
    return orv_test::PumpUntil([this] { return !server_->Requests().empty(); }, [] {});
  }

  orv::test::TempFolder folder_;
  std::string root_;
  std::unique_ptr<standin::Server> server_;
};

}  // namespace VL3D::HTTP::testing_support
