// Plug-in manifests and the three ways of loading a plug-in.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/script/host/manifest.h"
#include "engine/script/host/plugin.h"
#include "engine/ui/window/window.h"
#include "tests/engine/script/host/host_fixture.h"

namespace {

using orv_test::ScriptHostTest;
using VL3D::ManifestLineKind;

// Renders each parsed line as a letter, followed by its key and value or its path, so a whole
// manifest's classification compares as one string. Ignored lines become "-".
std::string Kinds(const std::string& text) {
  std::string out;
  for (const VL3D::ManifestLine& line : VL3D::ParseManifest(text)) {
    switch (line.kind) {
      case ManifestLineKind::kHeader:
        out += "H(" + line.key + "=" + line.value + ")";
        break;
      case ManifestLineKind::kModule:
        out += "M(" + line.path + ")";
        break;
      case ManifestLineKind::kLayout:
        out += "X(" + line.path + ")";
        break;
      case ManifestLineKind::kScript:
        out += "S(" + line.path + ")";
        break;
      case ManifestLineKind::kIgnored:
        out += "-";
        break;
    }
  }
  return out;
}

TEST(Manifest, LinesAreSplitAndClassified) {
  // CRLF, LF and lone CR all end lines, and empty lines produce nothing.
  EXPECT_EQ(Kinds("#name:Login\r\n\r\n\n#version:1.0\r"), "H(name=Login)H(version=1.0)");
  // Empty fields between colons are skipped and anything after the value is dropped. The line with
  // a colon at the front, "#:name:x", also gives name=x.
  EXPECT_EQ(Kinds("#name::Login::extra"), "H(name=Login)");
  EXPECT_EQ(Kinds("#name:"), "H(name=)");
  EXPECT_EQ(Kinds("#:name:x"), "H(name=x)");
  // The extension match ignores case. A bare ".lua", a lone "*" and any other extension are
  // ignored.
  EXPECT_EQ(Kinds("*ui\nmain.XML\nrun.Lua\n.lua\n*\na.txt"), "M(ui)X(main.XML)S(run.Lua)---");
  EXPECT_EQ(Kinds("\r\n\r\n"), "");
}

// The leading decimal digits are parsed, with an optional minus sign, and trailing text stops the
// parse. No leading digit, an empty string or a value too large for the result give 0.
TEST(Manifest, AppIdIsADecimalThatFits) {
  EXPECT_EQ(VL3D::ParseManifestAppId("12"), 12);
  EXPECT_EQ(VL3D::ParseManifestAppId("12x"), 12);
  EXPECT_EQ(VL3D::ParseManifestAppId("x12"), 0);
  EXPECT_EQ(VL3D::ParseManifestAppId("-3"), -3);
  EXPECT_EQ(VL3D::ParseManifestAppId("99999999999"), 0);
  EXPECT_EQ(VL3D::ParseManifestAppId(""), 0);
}

// Records layout loads and package mounts in order instead of performing them, and the mounter
// always succeeds.
class PluginTest : public ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    manager.SetLayoutLoader([this](VL3D::CVLPlugin& plugin, ManifestLineKind kind, const std::string& path) {
      loads.push_back(std::string(kind == ManifestLineKind::kModule ? "mod:" : "xml:") + path);
    });
    manager.SetPackageMounter([this](const char* name) -> HRESULT {
      mounted.push_back(name);
      return S_OK;
    });
  }

  std::vector<std::string> loads;
  std::vector<std::string> mounted;
};

// Content lines that come before the #name header are not run. early.lua leaves Early nil, and the
// first main.xml is never loaded. Only the lines after the name reach the loader.
TEST_F(PluginTest, FolderPluginRunsContentAfterItsName) {
  files["UI\\Login\\Login.vuc"] =
      "main.xml\r\nearly.lua\r\n#name:Login\r\n#author:me\r\n#appid:12\r\n*common\r\nmain.xml\r\nlate.lua";
  files["UI\\Login\\early.lua"] = "Early = 'yes'";
  files["UI\\Login\\late.lua"] = "Late = 'yes'";
  ASSERT_EQ(manager.LoadPlugin("UI\\Login"), S_OK);
  EXPECT_EQ(GlobalString("Early"), "<nil>");
  EXPECT_EQ(GlobalString("Late"), "yes");
  EXPECT_EQ(loads, (std::vector<std::string>{"mod:common", "xml:main.xml"}));
  ASSERT_EQ(manager.Plugins().count, 1);
  VL3D::CVLPlugin* plugin = manager.Plugins().At<VL3D::CVLPlugin>(0);
  EXPECT_STREQ(plugin->name, "Login");
  EXPECT_STREQ(plugin->author, "me");
  EXPECT_STREQ(plugin->folderName, "Login");
  EXPECT_EQ(plugin->appId, 0);  // a folder plug-in ignores "appid"
  EXPECT_TRUE(plugin->started);
  // The handler table is exposed only while the plug-in loads.
  EXPECT_EQ(GlobalString("CB9e9024fcbca519c0ad73b53af08a6cee"), "<nil>");
}

TEST_F(PluginTest, FolderPluginFailures) {
  files["UI\\NoName\\NoName.vuc"] = "#version:1\nx.lua";
  files["UI\\Empty\\Empty.vuc"] = "#name:\n#version:1";
  files["UI\\Twice\\Twice.vuc"] = "#name:Twice";
  // A folder with no manifest gives E_HANDLE. A manifest with no name or an empty name, a path
  // without a backslash and an empty leaf all give E_FAIL.
  EXPECT_EQ(manager.LoadPlugin("UI\\Missing"), E_HANDLE);
  EXPECT_EQ(manager.LoadPlugin("UI\\NoName"), E_FAIL);
  EXPECT_EQ(manager.LoadPlugin("UI\\Empty"), E_FAIL);
  EXPECT_EQ(manager.LoadPlugin("NoSlash"), E_FAIL);
  EXPECT_EQ(manager.LoadPlugin("UI\\"), E_FAIL);
  EXPECT_EQ(manager.LoadPlugin("UI\\Twice"), S_OK);
  manager.ResetUI();
  EXPECT_EQ(manager.Plugins().count, 0);
  EXPECT_EQ(manager.LoadPlugin("UI\\Twice"), E_FAIL);  // once per run, even after ResetUI
  // A missing manifest leaves no data table behind.
  files["UI\\Missing\\Missing.vuc"] = "#name:Late";
  // After that earlier failure the same folder name still loads once its manifest exists.
  EXPECT_EQ(manager.LoadPlugin("UI\\Missing"), S_OK);
}

TEST_F(PluginTest, PackagePluginNeedsAMatchingAppId) {
  struct Case {
    const char* manifest;
    int expected;
    HRESULT result;
  };
  // An app id of 0, a non-numeric one or none at all fails even when the caller expects -1. When
  // the declared id is 12, an expected value of 12, 0 or -1 is accepted and 13 is refused.
  const Case cases[] = {
      {"#name:A\n#appid:12\nrun.lua", 12, S_OK},  {"#name:A\n#appid:12\nrun.lua", 13, E_FAIL},
      {"#name:A\n#appid:12\nrun.lua", 0, S_OK},   {"#name:A\n#appid:12\nrun.lua", -1, S_OK},
      {"#name:A\n#appid:0\nrun.lua", -1, E_FAIL}, {"#name:A\n#appid:x\nrun.lua", -1, E_FAIL},
      {"#name:A\nrun.lua", -1, E_FAIL},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case uses its own folder, P0 to P6, because a folder name loads only once per run.
    std::string folder = "com\\P" + std::to_string(n++);
    // Drops the four characters of "com\" to leave the leaf, for example "P0".
    std::string leaf = folder.substr(4);
    files[folder + "\\" + leaf + ".vuc"] = c.manifest;
    files[folder + "\\run.lua"] = "Ran = (Ran or 0) + 1";
    EXPECT_EQ(manager.LoadPackagePlugin(folder.c_str(), c.expected), c.result)
        << c.manifest << " " << c.expected;
    // The package is mounted as folder plus ".vlp" on every case, including the ones that fail.
    EXPECT_EQ(mounted.back(), folder + ".vlp");
  }
  // Only the three S_OK cases ran their script.
  EXPECT_EQ(GlobalNumber("Ran"), 3);
  ASSERT_NE(manager.FindLoadedPlugin(12), nullptr);
  // P2 and P3 also declare 12, but the lookup returns P0, the first one loaded. Id 0 finds
  // nothing.
  EXPECT_STREQ(manager.FindLoadedPlugin(12)->folderName, "P0");
  EXPECT_EQ(manager.FindLoadedPlugin(0), nullptr);
}

TEST_F(PluginTest, ProbeReadsHeadersOnly) {
  files["com\\7\\7.vuc"] = "#name:Album\n#version:2.1\n#appid:7\nrun.lua";
  files["com\\7\\run.lua"] = "Ran = 'yes'";
  // Probing reads only the header lines. It runs no content, registers no plug-in, and returns
  // null when the expected id does not match.
  auto probe = manager.ProbePackagePlugin("com\\7", 7);
  ASSERT_NE(probe, nullptr);
  EXPECT_STREQ(probe->name, "Album");
  EXPECT_STREQ(probe->version, "2.1");
  EXPECT_EQ(probe->appId, 7);
  EXPECT_EQ(GlobalString("Ran"), "<nil>");
  EXPECT_EQ(manager.Plugins().count, 0);
  EXPECT_EQ(manager.ProbePackagePlugin("com\\7", 8), nullptr);
  // Probing made no data table: the real load still works.
  EXPECT_EQ(manager.LoadPackagePlugin("com\\7", 7), S_OK);
  EXPECT_EQ(GlobalString("Ran"), "yes");
}

TEST_F(PluginTest, LayoutWindowsStartOnceAndGoWithTheirPlugin) {
  files["UI\\Main\\Main.vuc"] = "#name:Main\nmain.xml";
  std::vector<int32_t> events;
  manager.SetWindowEventHook(
      [&](VL3D::UI::CVLWnd&, int32_t event, const VL3D::UI::WindowEventArgs&) { events.push_back(event); });
  VL3D::UI::CVLWnd* made = nullptr;
  VL3D::UI::CVLWnd* style = nullptr;
  // For each layout line the loader makes two windows, one of them marked as a style window, and
  // gives both to the plug-in.
  manager.SetLayoutLoader([&](VL3D::CVLPlugin& plugin, ManifestLineKind, const std::string&) {
    made = new VL3D::UI::CVLWnd(&manager.UiHost());
    style = new VL3D::UI::CVLWnd(&manager.UiHost());
    style->SetStyle(true);
    plugin.AddControl(made);
    plugin.AddControl(style);
  });
  ASSERT_EQ(manager.LoadPlugin("UI\\Main"), S_OK);
  EXPECT_EQ(events, std::vector<int32_t>{VL3D::UI::kEventLoad});  // the style window gets none
  EXPECT_TRUE(manager.UiHost().IsLive(made));
  files["UI\\Other\\Other.vuc"] = "#name:Other";
  manager.SetLayoutLoader(nullptr);
  ASSERT_EQ(manager.LoadPlugin("UI\\Other"), S_OK);
  EXPECT_EQ(events.size(), 1u);  // started plug-ins are not started again
  // ResetUI takes down both windows along with their plug-in.
  manager.ResetUI();
  EXPECT_FALSE(manager.UiHost().IsLive(made));
  EXPECT_FALSE(manager.UiHost().IsLive(style));
  manager.SetWindowEventHook(nullptr);  // events is about to go
}

TEST_F(PluginTest, AManifestFailingAfterItsContentTakesItsWindowsAlong) {
  // Content lines ran (a script and a layout with a top-level window), then a
  // later header line fails the load.
  struct Case {
    const char* folder;
    const char* manifest;
    bool package;
  };
  // In each manifest the last header line fails only after run.lua and main.xml have been handled:
  // an empty name in the folder case, and a mismatched second app id in the package case.
  const Case cases[] = {
      {"UI\\Late", "#name:Late\nrun.lua\nmain.xml\n#name:", false},
      {"com\\Pkg", "#name:Pkg\n#appid:12\nrun.lua\nmain.xml\n#appid:13", true},
  };
  std::vector<int32_t> events;
  manager.SetWindowEventHook(
      [&](VL3D::UI::CVLWnd&, int32_t event, const VL3D::UI::WindowEventArgs&) { events.push_back(event); });
  std::vector<VL3D::UI::CVLWnd*> made;
  manager.SetLayoutLoader([&](VL3D::CVLPlugin& plugin, ManifestLineKind, const std::string&) {
    made.push_back(new VL3D::UI::CVLWnd(&manager.UiHost()));
    plugin.AddControl(made.back());
  });
  for (const Case& c : cases) {
    std::string folder = c.folder;
    // The leaf is the text after the last backslash.
    std::string leaf = folder.substr(folder.rfind('\\') + 1);
    files[folder + "\\" + leaf + ".vuc"] = c.manifest;
    files[folder + "\\run.lua"] = "Ran = (Ran or 0) + 1";
    made.clear();
    events.clear();
    // The package case expects 12, so the first #appid line passes.
    HRESULT result = c.package ? manager.LoadPackagePlugin(c.folder, 12) : manager.LoadPlugin(c.folder);
    EXPECT_EQ(result, E_FAIL) << c.folder;
    EXPECT_EQ(manager.Plugins().count, 0) << c.folder;
    ASSERT_EQ(made.size(), 1u) << c.folder;
    // The failed load still took the window it made, and that window never received the load
    // event.
    EXPECT_FALSE(manager.UiHost().IsLive(made[0])) << c.folder << ": the window goes with its plug-in";
    EXPECT_EQ(std::count(events.begin(), events.end(), VL3D::UI::kEventLoad), 0)
        << c.folder << ": never started";
    // The script's work and the plug-in's data table stay: the folder name
    // cannot load again in this run.
    files[folder + "\\" + leaf + ".vuc"] = c.package ? "#name:Pkg\n#appid:12" : "#name:Late";
    EXPECT_EQ(c.package ? manager.LoadPackagePlugin(c.folder, 12) : manager.LoadPlugin(c.folder), E_FAIL)
        << c.folder;
  }
  // Each run.lua ran once, during the failed load; the reloads are refused before running
  // anything.
  EXPECT_EQ(GlobalNumber("Ran"), 2);
  manager.SetWindowEventHook(nullptr);
}

}  // namespace
