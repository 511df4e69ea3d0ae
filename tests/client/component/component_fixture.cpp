/*
 * Builds component 7's two files: a package of members and a list file of their MD5 digests.
 * Install writes both into the program folder, and Publish writes them into the served folder with
 * each member also as a loose file. SetUp must run first, since it creates both folders and starts
 * the server on the served one. PackageHolds then reopens the installed package and checks members
 * by exact bytes and by absence.
 */
#include "tests/client/component/component_fixture.h"

#include <sys/stat.h>

#include <filesystem>

#include "engine/core/md5_hex.h"
#include "engine/package/package.h"
#include "engine/package/package_format.h"
#include "engine/package/package_writer.h"
#include "engine/package/raw_deflate.h"
#include "engine/package/version_file.h"

namespace orv_test {
namespace {

// Turns engine backslashes into slashes, so "a\\b.lua" is written as served/com/7/a/b.lua.
std::string DiskName(const std::string& engineName) {
  std::string name = engineName;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

}  // namespace

std::string ComponentListFileOfText(const std::string& listText) {
  std::string file("1.0.0,1.0.0");
  // The header text is padded with NUL bytes to kVersionFileHeaderBytes, and the raw-deflated list
  // follows it directly.
  file.resize(VL3D::kVersionFileHeaderBytes, '\0');
  std::vector<uint8_t> deflated;
  EXPECT_EQ(VL3D::DeflateRaw(listText.data(), listText.size(), deflated), S_OK);
  file.append(deflated.begin(), deflated.end());
  return file;
}

std::string ComponentListFile(const MemberSet& members) {
  std::string text;
  for (const auto& [name, bytes] : members) {
    char digest[VL3D::kMd5HexSize];
    VL3D::Md5Hex(digest, bytes.data(), bytes.size());
    // One "name:md5hex" line per member, each ended by CR LF, in MemberSet order.
    text += name + ":" + digest + "\r\n";
  }
  return ComponentListFileOfText(text);
}

std::string ComponentPackageBytes(const MemberSet& members) {
  orv::test::TempFolder scratch;
  std::vector<VL3D::ChangeRecord> adds;
  adds.reserve(members.size());
  // Each member becomes one add record carrying its bytes.
  for (const auto& [name, bytes] : members) {
    VL3D::ChangeRecord& add = adds.emplace_back();
    add.name = name;
    add.action = VL3D::kChangeAdd;
    add.data.emplace(bytes.begin(), bytes.end());
  }
  VL3D::Package record;
  VL3D::PackageInit(record);
  // Members ending in lua or xml are stored compressed.
  record.compressExtensions = {"lua", "xml"};
  const std::string path = scratch / "built.vlp";
  EXPECT_EQ(VL3D::PackageCreate(path, VL3D::kPackageFlagBaseRelative, record, adds), S_OK);
  VL3D::PackageRelease(record);
  // The package is built in a scratch folder and returned as its raw bytes.
  return orv::test::ReadAll(path);
}

void ComponentFixture::SetUp() {
  ASSERT_FALSE(temp.path().empty());
  program = temp / "program";
  served = temp / "served";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(served);
  server = std::make_unique<standin::Server>(standin::ServerOptions{.root = served});
  std::string error;
  ASSERT_TRUE(server->Start(&error)) << error;
}

void ComponentFixture::Install(const MemberSet& members) {
  temp.Write("program/com/7.vlp", ComponentPackageBytes(members));
  temp.Write("program/com/7.cfg", ComponentListFile(members));
}

void ComponentFixture::Publish(const MemberSet& members) {
  temp.Write("served/com/7.vlp", ComponentPackageBytes(members));
  temp.Write("served/com/7.cfg", ComponentListFile(members));
  for (const auto& [name, bytes] : members) temp.Write("served/com/7/" + DiskName(name), bytes);
}

bool ComponentFixture::Exists(const std::string& path) const {
  struct stat st;
  // lstat, so a link counts as existing even when its target does not.
  return lstat(path.c_str(), &st) == 0;
}

::testing::AssertionResult ComponentFixture::PackageHolds(const MemberSet& members,
                                                          const std::vector<std::string>& absent) {
  VL3D::Package package;
  VL3D::PackageInit(package);
  if (Failed(VL3D::PackageOpenFile(package, ProgramPath("com/7.vlp"), "com\\7.vlp"))) {
    return ::testing::AssertionFailure() << "the package does not open";
  }
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  // Stops at the first member that fails to read or differs in bytes.
  for (const auto& [name, bytes] : members) {
    VL3D::FileBuffer member;
    if (Failed(VL3D::PackageReadMember("com\\7\\" + name, package, member))) {
      result = ::testing::AssertionFailure() << name << " does not read";
      break;
    }
    if (member.view() != bytes) {
      result = ::testing::AssertionFailure() << name << " holds \"" << member.view() << "\"";
      break;
    }
  }
  // Runs even after a member failure; a member still present replaces any earlier result.
  for (const std::string& name : absent) {
    if (VL3D::PackageHasMember(package, "com\\7\\" + name)) {
      result = ::testing::AssertionFailure() << name << " is still there";
    }
  }
  // Released on every path once the open has succeeded.
  VL3D::PackageRelease(package);
  return result;
}

}  // namespace orv_test
