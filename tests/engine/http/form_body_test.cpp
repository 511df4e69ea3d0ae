/*
 * Tests the building of HTTP form bodies. It covers url-encoded values joined by BuildFormBody,
 * the HttpFormParts list with its add and free calls, and MultipartFileName. It also covers
 * BuildMultipartBody, which reads file parts from disk. The MultipartBody fixture points the
 * program folder at a temporary folder so that relative file parts resolve there, and one test
 * also allows a chosen file outside it. A multipart build either gives the whole body or fails and
 * leaves the body empty.
 */
#include "engine/http/form_body.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/path_resolver.h"

#include "tests/support/temp_folder.h"

namespace VL3D::HTTP {
namespace {

// Letters, digits and ".-_" pass through, and a space becomes "+". Every other byte, high and
// control bytes included, becomes "%" and two upper-case hex digits. For example "&" (0x26) gives
// "%26" and "~" gives "%7E".
TEST(FormBody, UrlEncodesValuesByteForByte) {
  const struct {
    std::string value, encoded;
  } cases[] = {
      {"a b&c", "a+b%26c"},
      {"AZaz09.-_", "AZaz09.-_"},
      {"=+%/?~*", "%3D%2B%25%2F%3F%7E%2A"},
      {"\xd6\xd0\xce\xc4", "%D6%D0%CE%C4"},  // GBK 中文
      {std::string("\0\r\n", 3), "%00%0D%0A"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncodeFormValue(c.value), c.encoded) << c.encoded;
}

TEST(FormBody, JoinsTextFieldsAndSkipsFiles) {
  HttpFormParts parts;
  // A return of 1 means the part was added to the list.
  ASSERT_EQ(HttpFormPartsAddField(parts, "u", "1001"), 1);
  // The file part stays in the list, but BuildFormBody leaves it out, so only u and k are joined
  // with "&" in the order they were added.
  ASSERT_EQ(HttpFormPartsAddFile(parts, "photo", "/tmp/photo.jpg"), 1);
  ASSERT_EQ(HttpFormPartsAddField(parts, "k", "a b&c"), 1);
  EXPECT_EQ(BuildFormBody(parts), "u=1001&k=a+b%26c");
}

TEST(FormBody, FileNameIsTheTextAfterEitherSeparator) {
  // The name is whatever follows the last '\\' or '/', whichever comes later. A path with no
  // separator is its own name, and one that ends in a separator gives an empty name.
  EXPECT_EQ(MultipartFileName("C:\\pics\\me.jpg"), "me.jpg");
  EXPECT_EQ(MultipartFileName("/home/u/pics/me.jpg"), "me.jpg");
  EXPECT_EQ(MultipartFileName("pics\\a/b\\me.png"), "me.png");
  EXPECT_EQ(MultipartFileName("me.jpg"), "me.jpg");
  EXPECT_EQ(MultipartFileName("dir/"), "");
}

TEST(FormBody, PartListRefusesShortPathsAndCutsLongNames) {
  HttpFormParts parts;
  // Seven characters are refused and the eight-character "a/bc.jpg" is accepted, so eight is the
  // shortest file path taken.
  EXPECT_EQ(HttpFormPartsAddFile(parts, "f", "a/b.jpg"), 0);  // 7 characters
  EXPECT_EQ(HttpFormPartsAddFile(parts, "f", "a/bc.jpg"), 1);
  // A 100-character name is accepted but stored cut to kMaxPartNameChars. A null name is refused,
  // which leaves two parts.
  EXPECT_EQ(HttpFormPartsAddField(parts, std::string(100, 'n').c_str(), "v"), 1);
  EXPECT_EQ(HttpFormPartsAddField(parts, nullptr, "v"), 0);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].name.size(), kMaxPartNameChars);
  // Freeing empties the list.
  HttpFormPartsFree(parts);
  EXPECT_TRUE(parts.empty());
}

// File parts name their files as the scripts do: engine paths below the
// program folder (the fixture's folder), in any letter case, either separator.
class MultipartBody : public testing::Test {
 protected:
  // Each test in this fixture gets its own temporary folder as the program folder.
  void SetUp() override {
    ASSERT_FALSE(folder_.empty());
    platform::fs::SetProgramFolder(folder_);
  }
  void Write(const std::string& name, const std::string& bytes) { temp_.Write(name, bytes); }
  std::string Build(const HttpFormParts& parts, HRESULT expected = S_OK) {
    std::string body = "stale";
    EXPECT_EQ(BuildMultipartBody(parts, body), expected);
    return body;
  }
  orv::test::TempFolder temp_;
  // Binds to the path held by temp_. temp_ is declared first, so it is constructed before this
  // reference is taken.
  const std::string& folder_ = temp_.path();
};

TEST_F(MultipartBody, LaysOutPartsWithTheFixedBoundary) {
  Write("pics/Me.JPG", std::string("\xff\xd8\x00jpeg", 7));
  Write("pics/moving.gif", "GIF89a");
  Write("empty.png", "");
  // One byte over kMaxUploadFileBytes, so its part is dropped from the body. icon.png, at exactly
  // the limit, is sent whole.
  Write("large.png", std::string(kMaxUploadFileBytes + 1, 'x'));
  Write("icon.png", std::string(kMaxUploadFileBytes, 'p'));
  HttpFormParts parts;
  HttpFormPartsAddField(parts, "title", "a b");
  // The file on disk is "pics/Me.JPG", and this path differs in case and separator yet still finds
  // it. The filename sent is the text after the given path's last separator, "me.jpg", and .jpg is
  // sent as image/pjpeg.
  HttpFormPartsAddFile(parts, "photo", "PICS\\me.jpg");
  // The gif part, the zero-length png and the oversized png are all absent from the expected body,
  // and the build still succeeds.
  HttpFormPartsAddFile(parts, "anim", "pics\\moving.gif");
  HttpFormPartsAddFile(parts, "empty", "./empty.png");
  HttpFormPartsAddFile(parts, "large", "large.png");
  // An absolute path inside the program folder, joined with a backslash, is accepted as well.
  HttpFormPartsAddFile(parts, "icon", (folder_ + "\\icon.png").c_str());
  // The quote in the field name is sent percent-encoded as %22, so it cannot end the quoted name
  // early.
  HttpFormPartsAddField(parts, "say\"x", "end");

  const std::string line = "-----------------------------240841995418756";
  // Each part opens with the boundary line and CRLF, then its headers, a blank line, its data and
  // CRLF. After the last part, the boundary line ends with "--".
  const std::string expected =
      line + "\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\na b\r\n" +  //
      line + "\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"me.jpg\"\r\n" +
      "Content-Type: image/pjpeg\r\n\r\n" + std::string("\xff\xd8\x00jpeg", 7) + "\r\n" +  //
      line + "\r\nContent-Disposition: form-data; name=\"icon\"; filename=\"icon.png\"\r\n" +
      "Content-Type: image/png\r\n\r\n" + std::string(kMaxUploadFileBytes, 'p') + "\r\n" +  //
      line + "\r\nContent-Disposition: form-data; name=\"say%22x\"\r\n\r\nend\r\n" +        //
      line + "--\r\n";
  const std::string body = Build(parts);
  // Comparing sizes first gives a readable failure. The full comparison holds binary bytes that
  // would print poorly.
  EXPECT_EQ(body.size(), expected.size());
  EXPECT_TRUE(body == expected);
}

TEST_F(MultipartBody, AnImageThatCannotBeReadFailsTheWholeBody) {
  orv::test::TempFolder outside;
  // A directory with an image's name, so the path exists but is not a file.
  std::filesystem::create_directories(folder_ + "/folder.png");
  const std::string paths[] = {
      "missing.png",
      "folder.png",                         // not a file
      outside.Write("elsewhere.jpg", "x"),  // outside the program folder
      "..\\elsewhere.jpg",
      "bad\xff.jpg",  // not GBK
  };
  for (const std::string& path : paths) {
    HttpFormParts parts;
    HttpFormPartsAddField(parts, "a", "1");
    HttpFormPartsAddFile(parts, "photo", path.c_str());
    // Build starts the body as "stale". The empty result shows that a failure clears the body
    // rather than leaving old or partial text, even though field "a" came first.
    EXPECT_EQ(Build(parts, E_FAIL), "") << path;
  }
}

TEST_F(MultipartBody, AFileTheUserChoseIsReadWhereverItLies) {
  orv::test::TempFolder pictures;
  const std::string chosen = pictures.Write("Holiday.png", "png!");
  const std::string other = pictures.Write("other.png", "png?");
  // Only a file registered with AllowChosenFile may be read from outside the program folder.
  // other.png, in the same folder, is still refused below.
  platform::fs::AllowChosenFile(chosen);
  // The dialog answers in the engine's form, with backslashes.
  auto enginePath = [](std::string path) {
    // Turns '/' into '\\' so the path has the form the engine is given.
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  };
  HttpFormParts parts;
  HttpFormPartsAddFile(parts, "photo", enginePath(chosen).c_str());
  EXPECT_NE(Build(parts).find("filename=\"Holiday.png\"\r\nContent-Type: image/png\r\n\r\npng!\r\n"),
            std::string::npos);
  HttpFormParts notChosen;
  HttpFormPartsAddFile(notChosen, "photo", enginePath(other).c_str());
  Build(notChosen, E_FAIL);
}

TEST_F(MultipartBody, EmptyListIsTheClosingLineAlone) {
  // With no parts the body is only the boundary line with its closing "--".
  EXPECT_EQ(Build({}), "-----------------------------240841995418756--\r\n");
}

}  // namespace
}  // namespace VL3D::HTTP
