/*
 * Tests how file and colour dialog requests are answered and how file-type words are looked up.
 * Each test scripts answers into a ScriptedProvider, runs RunFileDialog or RunColorDialog with a
 * poster that records every answer, and then checks the recorded answers and the requests the
 * provider saw. A file answer's lParam is either 0 or a char16_t buffer of backslash-separated
 * texts ending in an empty one. The fixture hands every non-colour lParam back to
 * ReleaseDialogAnswer when it is destroyed.
 */
#include "engine/window/dialog_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/frame/thread_messages.h"
#include "engine/window/file_types.h"
#include "platform/dialog/scripted_provider.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/win_error.h"

using namespace VL3D::Game;
using platform::dialog::ColorAnswer;
using platform::dialog::FileDialogAnswer;
using platform::dialog::FileDialogKind;
using platform::dialog::ScriptedProvider;

namespace {

// One posted answer as the poster received it: the message, wParam and lParam.
struct Answer {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// The texts of an answer buffer up to the empty one.
std::vector<std::u16string> Texts(intptr_t lParam, size_t units) {
  // Walks a list of NUL-terminated texts and steps past each text's terminator; it stops at an
  // empty text or at units. For example, u"\\d\\e\0a.png\0\0" gives {u"\\d\\e", u"a.png"}.
  std::vector<std::u16string> texts;
  const auto* buffer = reinterpret_cast<const char16_t*>(lParam);
  size_t at = 0;
  while (at < units && buffer[at] != 0) {
    std::u16string text(buffer + at);
    at += text.size() + 1;
    texts.push_back(std::move(text));
  }
  return texts;
}

char* Word(const char* word) {
  // Copies word into a new[] buffer, which File passes as the request's lParam.
  char* copy = new char[std::strlen(word) + 1];
  std::strcpy(copy, word);
  return copy;
}

class DialogRequestsTest : public testing::Test {
 protected:
  // A colour answer's lParam is a 0/1 flag, not a buffer, so only file answers are released.
  ~DialogRequestsTest() override {
    for (const Answer& a : answers) {
      if (a.message != WMU_SELECT_COLOR) ReleaseDialogAnswer(a.lParam);
    }
  }
  void File(uint32_t message, const char* word) {
    // Every file request uses wParam 42, which lets the tests check that each answer echoes it.
    RunFileDialog(message, 42, reinterpret_cast<intptr_t>(word ? Word(word) : nullptr), provider, poster);
  }
  ScriptedProvider provider;
  std::vector<Answer> answers;
  // Records each answer and reports that the post succeeded.
  AnswerPoster poster = [this](uint32_t m, uintptr_t w, intptr_t l) {
    answers.push_back({m, w, l});
    return true;
  };
};

TEST_F(DialogRequestsTest, OneFileIsAnsweredAsAPathInTheEngineForm) {
  // The file layer reaches the chosen file, outside the program folder, only
  // once the user chose it.
  const char* chosenInGbk = "\\home\\u\\\xd6\xd0.mdx";
  std::string real;
  // Before the dialog, reading the chosen path outside the program folder is denied.
  EXPECT_EQ(platform::fs::ResolveEnginePath(chosenInGbk, platform::fs::ResolveFor::kRead, real),
            platform::fs::kErrorAccessDenied);
  // The provider gives a UTF-8 POSIX path. The answer carries it as UTF-16 with backslashes, and
  // the file layer maps the engine's form back to the real path.
  provider.ScriptFiles(FileDialogAnswer{true, {"/home/u/\xe4\xb8\xad.mdx"}});
  File(WMU_OPEN_FILE, "QMX");
  EXPECT_EQ(platform::fs::ResolveEnginePath(chosenInGbk, platform::fs::ResolveFor::kRead, real), 0);
  EXPECT_EQ(real, "/home/u/\xe4\xb8\xad.mdx");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].message, WMU_OPEN_FILE);
  EXPECT_EQ(answers[0].wParam, 42u);
  EXPECT_EQ(Texts(answers[0].lParam, kFileAnswerUnits),
            std::vector<std::u16string>{u"\\home\\u\\\u4e2d.mdx"});
  const auto requests = provider.FileRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, FileDialogKind::kOpen);
  EXPECT_EQ(requests[0].title, "\xe6\x89\x93\xe5\xbc\x80\xe6\x96\x87\xe4\xbb\xb6");  // 打开文件
  EXPECT_EQ(requests[0].filterName, "QMX File(*.mdx)");
  EXPECT_EQ(requests[0].patterns, std::vector<std::string>{"*.mdx"});
}

TEST_F(DialogRequestsTest, SeveralFilesComeAsTheFolderThenTheNames) {
  // The four scripted answers are used in order, one per File call below.
  provider.ScriptFiles(FileDialogAnswer{true, {"/d/e/a.png", "/d/e/b c.jpg"}});
  provider.ScriptFiles(FileDialogAnswer{true, {"/d/e/only.png"}});
  provider.ScriptFiles(FileDialogAnswer{true, {"/a.png", "/b.png"}});
  provider.ScriptFiles(FileDialogAnswer{true, {"/d/a.png", "/e/b.png"}});
  File(WMU_OPEN_FILES, "image");
  File(WMU_OPEN_FILES, "image");
  File(WMU_OPEN_FILES, "image");
  File(WMU_OPEN_FILES, "image");
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(Texts(answers[0].lParam, kFilesAnswerUnits),
            (std::vector<std::u16string>{u"\\d\\e", u"a.png", u"b c.jpg"}));
  // One file: its full path, as the selection form gives it.
  EXPECT_EQ(Texts(answers[1].lParam, kFilesAnswerUnits), std::vector<std::u16string>{u"\\d\\e\\only.png"});
  // Files at the root give "\\" as the folder.
  EXPECT_EQ(Texts(answers[2].lParam, kFilesAnswerUnits),
            (std::vector<std::u16string>{u"\\", u"a.png", u"b.png"}));
  // Files of two folders do not fit the form.
  EXPECT_EQ(answers[3].lParam, 0);
  // A WMU_OPEN_FILES request opens a multiple-selection dialog.
  EXPECT_EQ(provider.FileRequests()[0].kind, FileDialogKind::kOpenMultiple);
}

TEST_F(DialogRequestsTest, EveryRequestIsAnsweredEvenWithoutADialog) {
  provider.ScriptFiles(FileDialogAnswer{true, {"/d/room"}});
  File(WMU_SAVE_FILE, "scn");    // shown
  File(WMU_SAVE_FILE, "dds");    // no save dialog for this word
  File(WMU_OPEN_FILE, "txt");    // unknown word
  File(WMU_OPEN_FILE, nullptr);  // no word
  File(WMU_OPEN_FILE, "scn");    // shown, cancelled
  // A 301-character path, longer than the buffer for a single file's answer.
  provider.ScriptFiles(FileDialogAnswer{true, {"/" + std::string(300, 'x')}});
  File(WMU_OPEN_FILE, "scn");  // too long for its buffer
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_NE(answers[0].lParam, 0);
  for (size_t i = 1; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].lParam, 0) << i;
    EXPECT_EQ(answers[i].wParam, 42u) << i;
  }
  const auto requests = provider.FileRequests();
  // Only three requests reach the provider: the first save, the cancelled open and the too-long
  // open. The dds save, the unknown word and the null word are answered without a dialog.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].kind, FileDialogKind::kSave);
  EXPECT_EQ(requests[0].defaultExtension, "scn");
  EXPECT_EQ(requests[0].title, "\xe4\xbf\x9d\xe5\xad\x98\xe6\x96\x87\xe4\xbb\xb6");  // 保存文件
}

TEST_F(DialogRequestsTest, ColourAnswers) {
  // Only one colour answer is scripted, so the second dialog is treated as cancelled.
  provider.ScriptColor(ColorAnswer{true, 0x00203040});
  RunColorDialog(0x00112233, provider, poster);
  RunColorDialog(0x00112233, provider, poster);  // cancelled
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].message, WMU_SELECT_COLOR);
  // A chosen colour comes back in wParam with lParam 1. After a cancel, wParam holds the starting
  // colour and lParam is 0.
  EXPECT_EQ(answers[0].wParam, 0x00203040u);
  EXPECT_EQ(answers[0].lParam, 1);
  EXPECT_EQ(answers[1].wParam, 0x00112233u);
  EXPECT_EQ(answers[1].lParam, 0);
  EXPECT_EQ(provider.ColorRequests(), (std::vector<uint32_t>{0x00112233, 0x00112233}));
}

TEST(FileTypes, WordsAndTheirDialogs) {
  // Words match regardless of case, but only as a whole word: "scnx", "sc" and null find nothing.
  // "dds" has no save extension, so it gets no save dialog.
  ASSERT_NE(FindFileType("ImAgE"), nullptr);
  EXPECT_STREQ(FindFileType("dds")->patterns, "*.dds;*.jpg;*.png");
  EXPECT_EQ(FindFileType("dds")->saveExtension, nullptr);
  EXPECT_STREQ(FindFileType("SCN")->saveExtension, "scn");
  EXPECT_EQ(FindFileType("scnx"), nullptr);
  EXPECT_EQ(FindFileType("sc"), nullptr);
  EXPECT_EQ(FindFileType(nullptr), nullptr);
}

}  // namespace
