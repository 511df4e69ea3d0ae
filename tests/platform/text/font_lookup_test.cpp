// A machine without any font that has Chinese characters: every text of the
// client would stay blank, so the lookup says so once a process (ctest runs
// each case in a process of its own), naming the face.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/text/font_lookup.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::text::FindFontFile;
using platform::text::FontFile;

// fontconfig reads a configuration that knows only a Latin font folder.
class OnlyLatinFonts : public testing::Test {
 protected:
  void SetUp() override {
    const std::string config = folder_.Write("fonts.conf",
                                             "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                             "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                                             "  <cachedir>" +
                                                 folder_.path() + "/cache</cachedir>\n</fontconfig>\n");
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    ASSERT_EQ(FcInitReinitialize(), FcTrue);
  }
  void TearDown() override {
    unsetenv("FONTCONFIG_FILE");
    FcInitReinitialize();
  }

  orv::test::TempFolder folder_;
};

TEST_F(OnlyLatinFonts, NoFaceIsFoundAndOneLineSaysWhichFaceWasAskedForAndWhatIsMissing) {
  FontFile file;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(FindFontFile("\xe5\xae\x8b\xe4\xbd\x93", 400, false, file));  // 宋体
  EXPECT_FALSE(FindFontFile("Arial", 700, true, file));
  EXPECT_FALSE(FindFontFile("", 400, false, file));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("\"\xe5\xae\x8b\xe4\xbd\x93\""), std::string::npos) << said;
  EXPECT_NE(said.find("Chinese"), std::string::npos) << said;
}

}  // namespace
