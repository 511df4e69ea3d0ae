// Where a home piece's model is read from: the program folder in front of a
// relative path, downloads and drive or user-data names kept as they are.
#include <gtest/gtest.h>

#include "tests/client/scene/player_fixture.h"

namespace scene_test {
namespace {

class HomeObjectPathTest : public PlayerFixture {};

TEST_F(HomeObjectPathTest, LoadModelByPathReadsFromWhereThePathSays) {
  const std::string chair = host_.files["P\\Content\\models\\chair.mdx"];
  struct Case {
    const char* path;
    bool underProgram;
    const char* read;
  };
  const Case cases[] = {
      {"Content\\models\\chair.mdx", true, "file P\\Content\\models\\chair.mdx"},
      {"Content\\models\\chair.mdx", false, "file Content\\models\\chair.mdx"},
      {"http://127.0.0.1/a/chair.mdx", true, "http http://127.0.0.1/a/chair.mdx"},
      {"HTTP://127.0.0.1/b/chair.mdx", true, "http HTTP://127.0.0.1/b/chair.mdx"},
      {"hTtP://127.0.0.1/c/chair.mdx", true, "http hTtP://127.0.0.1/c/chair.mdx"},
      {"D:\\models\\chair.mdx", true, "file D:\\models\\chair.mdx"},
      {"vr|chair.mdx", true, "file vr|chair.mdx"},
  };
  for (const Case& c : cases) {
    host_.files[c.path] = chair;
    host_.downloads[c.path] = chair;
    host_.reads.clear();
    Qmx::CVLQmxModel* model = LoadModelByPath(&manager_, c.path, c.underProgram);
    ASSERT_NE(model, nullptr) << c.path;
    RunLoads();
    EXPECT_EQ(host_.reads, std::vector<std::string>{c.read}) << c.path;
    model->Release();
  }
  EXPECT_EQ(LoadModelByPath(&manager_, "C", true), nullptr);
  EXPECT_EQ(LoadModelByPath(&manager_, nullptr, true), nullptr);
}

}  // namespace
}  // namespace scene_test
