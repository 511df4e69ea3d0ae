// Layout, module and style files read through an in-memory file layer into
// the plug-in manager's UI, compared as a dump of the window tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "engine/script/host/layout_host.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/layout/layout_loader.h"
#include "engine/ui/layout/xml_depth.h"
#include "engine/ui/widgets/drop_down/drop_down.h"
#include "engine/ui/widgets/list_box/list_box.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/widgets/scroll_frame/scroll_frame.h"
#include "engine/ui/widgets/simple/bool_box.h"
#include "engine/ui/widgets/simple/progress_bar.h"
#include "engine/ui/widgets/simple/slider.h"
#include "engine/ui/widgets/text_area/text_area.h"
#include "engine/ui/widgets/text_box/text_box.h"
#include "engine/ui/window/class_tags.h"
#include "engine/ui/window/window.h"
#include "tests/engine/script/host/host_fixture.h"

namespace {

using namespace VL3D;
using namespace VL3D::UI;

class LayoutFiles : public orv_test::ScriptHostTest {
 protected:
  void SetUp() override {
    // The root is 800 by 600, so a percentage offset such as x='50%' resolves to 400 in the tests
    // below.
    manager.ResizeRoot(800, 600);
    ScriptHostTest::SetUp();
    // The third argument is the package folder that relative image paths are joined to, as the
    // ImagePath test shows with "pkg\\a.png".
    host = std::make_unique<CVLPluginLayoutHost>(
        manager,
        [this](const char* path, std::string& bytes) -> HRESULT {
          // Files are found by the exact path string the loader builds, backslashes and case
          // included. A missing file returns a value other than S_OK, and a found one is copied
          // into bytes.
          auto found = files.find(path);
          if (found == files.end()) return 2;
          bytes = found->second;
          return S_OK;
        },
        "pkg");
  }

  // Prints the tag's four bytes, most significant first, so a tag whose bytes are '@','F','R','M'
  // prints "@FRM".
  static std::string Tag(uint32_t tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((tag >> shift) & 0xFF);
    return text;
  }

  // One line per window below the frame: name tag parent rect flags.
  static void Dump(CVLFrame* frame, std::vector<std::string>& lines) {
    // The tree is walked depth first: a window's line comes before the lines of its own children,
    // so the expected lists are in pre-order.
    for (int32_t i = 0; i < frame->ChildCount(); ++i) {
      CVLWnd* w = frame->GetChildByIndex(i);
      const Rect& r = w->WindowRect();
      std::ostringstream line;
      line << w->Name() << ' ' << Tag(w->ClassTag()) << ' ' << frame->Name() << ' ' << r.left << ',' << r.top
           << ',' << r.right << ',' << r.bottom << (w->IsVisible() ? " V" : "")
           << (w->IsEnabled() ? " E" : "");
      // Only frames add "open" or "closed", which is why the button line in the parent test ends
      // at " V E".
      if (CVLFrame* f = w->AsFrame()) line << (f->IsClosed() ? " closed" : " open");
      // An anchored window adds "@target:code", for example "@MainA:7" for a window placed on its
      // previous sibling.
      if (w->AnchorCode() != kAnchorNone) line << " @" << w->AnchorTarget()->Name() << ':' << w->AnchorCode();
      lines.push_back(line.str());
      if (CVLFrame* f = w->AsFrame()) Dump(f, lines);
    }
  }

  std::vector<std::string> Tree() {
    std::vector<std::string> lines;
    Dump(manager.RootFrame(), lines);
    return lines;
  }

  bool LoadXml(const std::string& xml) {
    // Every call writes the same path, so each load replaces the text of the previous one instead
    // of adding a file.
    files["pkg\\ui.xml"] = xml;
    return LoadLayoutFile(*host, "pkg\\ui.xml");
  }

  std::unique_ptr<CVLPluginLayoutHost> host;
};

// Main's rect is 50% of 800 = 400 across and 10 down, and the size 200 by 100 gives
// 400,10,600,110. Attribute and element names mostly ignore case, but the offset's x must be lower
// case.
TEST_F(LayoutFiles, ALayoutBuildsItsTreeWithOffsetsSizesAndRelativePlacement) {
  ASSERT_TRUE(LoadXml(
      "<VLUI>\n"
      " <image name='$bg' file='img\\bg.png'/>\n"
      " <frames>\n"
      "  <Frame name='Main' closed='false' movable='TRUE' alpha='0.5' Cursor='hand' gid='2'>\n"
      "   <Offset x='50%' y='10'/>\n"
      "   <SIZE x='200' y='100'/>\n"
      "   <Text align='center' valign='bottom' margin='3'>  \xc4\xe3\xba\xc3 \n</Text>\n"
      "   <tag>t1</tag>\n"
      "   <clientborder Left='2' top='3'/>\n"
      "   <children>\n"
      "    <frame name='$parentA' visibled='false'><offset X='30' y='0'/><size x='-20' y='30'/></frame>\n"
      "    <frame name='B' enabled='no'><offset x='5' y='0' rel='@prev' point='right_top'/>"
      "<size x='10' y='10'/></frame>\n"
      "    <frame name='Same'><size x='100' y='0'/></frame>\n"
      "    <unknownwidget name='Ghost'/>\n"
      "   </children>\n"
      "  </Frame>\n"
      "  <frame name='bad name'/>\n"
      "  <frame name='Closed'/>\n"
      " </frames>\n"
      " <image name='late' file='x.png'/>\n"
      "</VLUI>"));
  // "$parentA" becomes "MainA". Its capital X is not read, so it sits at Main's left 400, and size
  // -20 means Main's 200 width less 20, giving right 580. B is anchored to MainA's right_top (code
  // 7), so 580 + 5 = 585, with size 10 giving 595,20. It has no " E" because enabled='no'.
  std::vector<std::string> expected = {
      "Main @FRM UIParent 400,10,600,110 V E open",  "MainA @FRM Main 400,10,580,40 E closed",
      "B @FRM Main 585,10,595,20 V closed @MainA:7", "Same @FRM Main 0,0,0,0 V E closed",
      "Closed @FRM UIParent 0,0,0,0 V E closed",
  };
  // The frame named 'bad name' and the unknown element make no window, so only five lines are
  // expected.
  EXPECT_EQ(Tree(), expected);
  CVLWnd* main = manager.GetControlByGlobalName("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->AsFrame()->IsMovable());
  EXPECT_FLOAT_EQ(main->TargetAlpha(), 0.5f);
  // cursor='hand' is stored as 1 and gid as the page number.
  EXPECT_EQ(main->CursorType(), 1);
  EXPECT_EQ(main->Page(), 2);
  EXPECT_EQ(main->TextAlign(), kAlignCenter | kAlignBottom);
  EXPECT_EQ(main->TextMarginX(), 3);
  EXPECT_STREQ(main->Tag(), "t1");
  EXPECT_EQ(main->InsetLeft(), 2);
  EXPECT_EQ(main->InsetTop(), 3);
  // The white space and the GBK bytes of the text survive.
  EXPECT_EQ(main->Text().Length(), 6);
  // An element of an unknown widget type makes no window, so its name is never published.
  EXPECT_EQ(manager.GetControlByGlobalName("Ghost"), nullptr);
}

TEST_F(LayoutFiles, RichViewElementsReadTheirOwnAttributes) {
  ASSERT_TRUE(LoadXml(
      "<vlui><frames><frame name='Box'><children>"
      "<richview name='Chat' autoheight='true' autominheight='30' scrollbarstyle='Bar' readonly='false'>"
      "<size x='100' y='20'/></richview><textarea name='Compose'/></children></frame></frames></vlui>"));
  // The rich view reads its own attributes, and a bare textarea still gets its own class tag.
  auto* view = dynamic_cast<CVLRichView*>(manager.GetControlByGlobalName("Chat"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ClassTag(), kTagRichView);
  EXPECT_TRUE(view->AutoHeight());
  EXPECT_EQ(view->MinHeight(), 30);
  EXPECT_STREQ(view->ScrollBarStyle(), "Bar");
  EXPECT_FALSE(view->ReadOnly());
  CVLWnd* area = manager.GetControlByGlobalName("Compose");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->ClassTag(), kTagTextArea);
}

TEST_F(LayoutFiles, ImagesAfterFramesAreNotDefined) {
  // The loader is built directly so its image table can be queried after one load.
  CVLLayoutLoader loader(*host);
  ASSERT_TRUE(loader.LoadText(
      "<vlui><image name='$a' file='a.png'/><image name='abs' file='\\Content\\b.png'/><image name='c'/>"
      "<frames/><image name='late' file='x.png'/></vlui>"));
  ASSERT_NE(loader.ImagePath("$a"), nullptr);
  EXPECT_STREQ(loader.ImagePath("$a"), "pkg\\a.png");
  // A name given without '$' is stored under "$abs", and a file starting with a backslash is taken
  // from the root with that backslash dropped instead of joined to "pkg".
  EXPECT_STREQ(loader.ImagePath("$abs"), "Content\\b.png");
  // An image with no file attribute makes no entry.
  EXPECT_EQ(loader.ImagePath("$c"), nullptr);
  // Images after the frames element are not read.
  EXPECT_EQ(loader.ImagePath("$late"), nullptr);
  // Lookups need the '$' prefix.
  EXPECT_EQ(loader.ImagePath("a"), nullptr);
}

TEST_F(LayoutFiles, ParentIsOnlyAnotherPublishedFrame) {
  // The label is a published control but not a frame, so it can't be a layout frame's parent.
  auto* label = new CVLWnd(&manager.UiHost());
  label->SetClassTag(kTagButton);
  label->SetName("Label");
  manager.RootFrame()->AddChild(label);
  manager.PushControlObject(label);
  ASSERT_TRUE(
      LoadXml("<vlui><frames>"
              "<frame name='Outer'/>"
              "<frame name='Inner' parent='Outer'/>"
              "<frame name='OnLabel' parent='Label'/>"
              "<frame name='OnSelf' parent='OnSelf'/>"
              "<frame name='OnNothing' parent='Nobody'/>"
              "</frames></vlui>"));
  // Inner lands under Outer because Outer was defined earlier. A non-frame parent, the frame
  // itself or an unknown name each fall back to UIParent instead of failing the load.
  std::vector<std::string> expected = {
      "Label @BTN UIParent 0,0,0,0 V E",         "Outer @FRM UIParent 0,0,0,0 V E closed",
      "Inner @FRM Outer 0,0,0,0 V E closed",     "OnLabel @FRM UIParent 0,0,0,0 V E closed",
      "OnSelf @FRM UIParent 0,0,0,0 V E closed", "OnNothing @FRM UIParent 0,0,0,0 V E closed",
  };
  EXPECT_EQ(Tree(), expected);
}

TEST_F(LayoutFiles, APlacementCycleIsRefusedAndTheOffsetsStillApply) {
  ASSERT_TRUE(
      LoadXml("<vlui><frames>"
              "<frame name='A'><offset x='10' y='10'/><size x='50' y='50'/></frame>"
              "<frame name='B'><offset x='0' y='0' relative='A' point='right'/><size x='20' y='20'/></frame>"
              "</frames></vlui>"));
  CVLWnd* a = manager.GetControlByGlobalName("A");
  CVLWnd* b = manager.GetControlByGlobalName("B");
  ASSERT_TRUE(a && b);
  // B's 'relative' anchors it to A's right side.
  EXPECT_EQ(b->AnchorTarget(), a);
  TiXmlDocument document;
  document.Parse("<frame><offset x='1' y='2' relative='B' point='left'/></frame>", nullptr,
                 TIXML_ENCODING_LEGACY);
  CVLLayoutLoader loader(*host);
  // Reading A again with an offset relative to B would close the cycle A→B→A. The anchor is
  // refused, leaving A unanchored, but x=1 still moves A.
  loader.ReadWidget(a, document.FirstChildElement(), nullptr);
  EXPECT_EQ(a->AnchorTarget(), nullptr);
  EXPECT_EQ(a->WindowRect().left, 1);
  // B follows A's new place: A's left 1 plus its width 50 puts B's left at 51, and its anchor to A
  // is kept.
  EXPECT_EQ(b->WindowRect().left, 51);
  EXPECT_EQ(b->AnchorTarget(), a);
}

TEST_F(LayoutFiles, HandlersAreBoundFromScriptsExceptInStyleSheets) {
  files["pkg\\style.xml"] =
      "<vluistyle><frame name='Skin'><scripts><onclick>Styled = true</onclick></scripts>"
      "<children><frame name='Kid'/></children></frame></vluistyle>";
  // A file whose root is vluistyle defines styles that are copied onto windows instead of being
  // shown.
  ASSERT_TRUE(LoadLayoutFile(*host, "pkg\\style.xml"));
  ASSERT_TRUE(
      LoadXml("<vlui><frames><frame name='Box' closed='false'><size x='10' y='10'/>"
              "<SCRIPTS><OnClick>Clicked = this:GetName()</OnClick><onnothing>x = 1</onnothing>"
              "<onshow>   </onshow></SCRIPTS></frame></frames></vlui>"));
  CVLWnd* skin = manager.FindControlByName("Skin");
  ASSERT_NE(skin, nullptr);
  EXPECT_TRUE(skin->IsStyle());
  // Scripts in a style sheet are not bound, its children are not created, and the style is not
  // published as a script global.
  EXPECT_FALSE(skin->HandlerFlag(kEventClick));
  EXPECT_EQ(skin->AsFrame()->ChildCount(), 0);
  EXPECT_EQ(GlobalString("Skin"), "<nil>");
  CVLWnd* box = manager.GetControlByGlobalName("Box");
  ASSERT_NE(box, nullptr);
  // Handler element names ignore case, and an unknown one such as onnothing is skipped.
  EXPECT_TRUE(box->HandlerFlag(kEventClick));
  // A script of only white space binds no handler.
  EXPECT_FALSE(box->HandlerFlag(kEventShow));
  // The handler runs with 'this' set to the box, so its GetName stores "Box".
  box->OnClick(0, 0, 0);
  EXPECT_EQ(GlobalString("Clicked"), "Box");
}

// A text area, rich view, list box or scroll frame takes a style only from
// its own class; a style of another class is ignored whole.
TEST_F(LayoutFiles, WidgetsCopyStylesOnlyFromTheirOwnClass) {
  // Plain is a button style, so the "Other_" windows must keep the default fade-in of 0. Each
  // "Own_" window copies 0.3 from the style of its own class.
  files["pkg\\style.xml"] =
      "<vluistyle><button name='Plain' fadein='0.7'/><textarea name='S_textarea' fadein='0.3'/>"
      "<richview name='S_richview' fadein='0.3'/><listbox name='S_listbox' fadein='0.3'/>"
      "<scrollframe name='S_scrollframe' fadein='0.3'/></vluistyle>";
  ASSERT_TRUE(LoadLayoutFile(*host, "pkg\\style.xml"));
  std::string children;
  // Each type gets two children, one styled from another class and one from its own.
  for (const char* type : {"textarea", "richview", "listbox", "scrollframe"}) {
    children += std::string("<") + type + " name='Other_" + type + "' style='Plain'/><" + type +
                " name='Own_" + type + "' style='S_" + type + "'/>";
  }
  ASSERT_TRUE(LoadXml("<vlui><frames><frame name='F' closed='false'><children>" + children +
                      "</children></frame></frames></vlui>"));
  for (const std::string type : {"textarea", "richview", "listbox", "scrollframe"}) {
    CVLWnd* other = manager.GetControlByGlobalName(("Other_" + type).c_str());
    CVLWnd* own = manager.GetControlByGlobalName(("Own_" + type).c_str());
    ASSERT_TRUE(other != nullptr && own != nullptr) << type;
    EXPECT_FLOAT_EQ(other->FadeInTime(), 0.0f) << type;
    EXPECT_FLOAT_EQ(own->FadeInTime(), 0.3f) << type;
  }
}

TEST_F(LayoutFiles, ModulesLoadLayoutsScriptsAndNestedModulesWithinLimits) {
  // Script, layout and nested module lines run in file order. The layout named 'x.xm' has no file
  // here, and the module still loads.
  files["plugins\\im\\chat\\chat.mod"] =
      "<Module><script file='start.lua'/><vlui file='chat.XML'/><vlui file='x.xm'/>"
      "<module path='inner'/></Module>";
  files["plugins\\im\\chat\\start.lua"] = "Order = (Order or '') .. 'script,'";
  files["plugins\\im\\chat\\chat.XML"] = "<vlui><frames><frame name='Chat'/></frames></vlui>";
  files["plugins\\im\\chat\\inner\\inner.mod"] = "<module><script file='inner.lua'/></module>";
  files["plugins\\im\\chat\\inner\\inner.lua"] = "Order = Order .. 'inner'";
  // The module file is the named folder under the base folder plus "<name>.mod", here
  // plugins\\im\\chat\\chat.mod.
  EXPECT_TRUE(LoadModuleFile(*host, "plugins\\im", "chat"));
  // "script," before "inner" shows that the outer script ran before the nested module's script.
  EXPECT_EQ(GlobalString("Order"), "script,inner");
  EXPECT_NE(manager.GetControlByGlobalName("Chat"), nullptr);

  // A module that loads itself stops at the depth cap.
  files["loop\\m\\m.mod"] = "<module><script file='count.lua'/><module path='.'/></module>";
  files["loop\\m\\count.lua"] = "Depth = (Depth or 0) + 1";
  // path='.' makes the folder "loop\\m\\." and the file "..mod". It is empty, so it adds nothing
  // and Depth stays 1.
  files["loop\\m\\.\\..mod"] = "";
  EXPECT_TRUE(LoadModuleFile(*host, "loop", "m"));
  EXPECT_EQ(GlobalNumber("Depth"), 1);
  std::string deep = "m";
  // The nested path is now 'm', so each level opens a folder one "\\m" deeper. The chain is built
  // kMaxModuleDepth + 4 levels long so that only the cap stops it.
  files["loop\\m\\m.mod"] = "<module><script file='count.lua'/><module path='m'/></module>";
  for (int depth = 0; depth < kMaxModuleDepth + 4; ++depth) {
    files["loop\\" + deep + "\\m.mod"] = files["loop\\m\\m.mod"];
    // Deeper scripts add to Depth without a default, so Depth must be reset to 0 before the load.
    files["loop\\" + deep + "\\count.lua"] = "Depth = Depth + 1";
    deep += "\\m";
  }
  Run("Depth = 0");
  EXPECT_TRUE(LoadModuleFile(*host, "loop", "m"));
  // Exactly kMaxModuleDepth levels run their script, and the levels past the cap are skipped while
  // the load still reports success.
  EXPECT_EQ(GlobalNumber("Depth"), kMaxModuleDepth);

  // A folder past the path limit is refused rather than cut.
  std::string longName(250, 'n');
  // Two 250-character parts put the module file past the path limit. The load fails rather than
  // reading a shortened path.
  files["plugins\\" + longName + "\\" + longName + ".mod"] = "<module/>";
  EXPECT_FALSE(LoadModuleFile(*host, "plugins", longName.c_str()));
  EXPECT_FALSE(LoadModuleFile(*host, "plugins", "missing"));
}

// Files from an update server are hostile: nesting that would exhaust the
// parser's stack and modules that would multiply are refused with a line in
// the log, and the UI carries on.
TEST_F(LayoutFiles, TooDeepLayoutsAndRunawayModulesAreRefusedWithALogLine) {
  // Opens 'levels' elements and then closes the same number with "</inc>", so the text is well
  // formed at any depth.
  auto nested = [](int levels, const std::string& open) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    for (int i = 0; i < levels; ++i) text += "</inc>";
    return text;
  };
  auto layout = [&](int incLevels, const std::string& open, const char* frame) {
    return "<vlui>" + nested(incLevels, open) + "<frames><frame name='" + frame + "'/></frames></vlui>";
  };
  // The root and its "inc" chain reach exactly the bound: read.
  EXPECT_TRUE(LoadXml(layout(kMaxXmlNesting - 1, "<inc>", "Deep")));
  // The root plus kMaxXmlNesting - 1 inc elements reach exactly kMaxXmlNesting levels. Frames is a
  // sibling of the outermost inc, so it adds no depth and the frame is built.
  EXPECT_NE(manager.GetControlByGlobalName("Deep"), nullptr);
  struct Refused {
    int levels;
    std::string open;
  };
  // One level more, a hundred thousand, and levels hidden in ways a naive
  // count would miss (a "/>" inside a quoted value, a '>' inside one).
  for (const Refused& refused :
       {Refused{kMaxXmlNesting, "<inc>"}, Refused{100000, "<inc>"}, Refused{kMaxXmlNesting, "<inc a='/>'>"},
        Refused{kMaxXmlNesting, "<inc a = \">\">"}}) {
    testing::internal::CaptureStderr();
    // One level past the bound refuses the whole file before any frame is made. That holds even
    // when the excess comes from a quoted "/>" that is not a self-closing tag, or a quoted '>'
    // that does not end a tag.
    EXPECT_FALSE(LoadXml(layout(refused.levels, refused.open, "Refused"))) << refused.open << refused.levels;
    // The log line names the refused file's path as the loader was given it.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("pkg\\ui.xml refused: elements nested deeper than"),
              std::string::npos);
    EXPECT_EQ(manager.GetControlByGlobalName("Refused"), nullptr);
  }
  // Tags inside comments and CDATA are not elements.
  EXPECT_TRUE(LoadXml("<vlui><!--" + nested(2 * kMaxXmlNesting, "<inc>") + "--><![CDATA[" +
                      nested(2 * kMaxXmlNesting, "<inc>") +
                      "]]><frames><frame name='Commented'/></frames></vlui>"));
  // Twice the bound of tags inside a comment and a CDATA section counts for nothing, and the file
  // loads.
  EXPECT_NE(manager.GetControlByGlobalName("Commented"), nullptr);

  // A module naming its nested module four times at every level would read
  // 4^16 files; one load reads at most kMaxModuleLoads.
  std::string folder = "fan\\m";
  for (int depth = 0; depth < kMaxModuleDepth; ++depth) {
    // Each module names its nested module four times, so the fan-out would multiply at every level
    // without the load cap.
    files[folder + "\\m.mod"] =
        "<module><script file='count.lua'/><module path='m'/><module path='m'/>"
        "<module path='m'/><module path='m'/></module>";
    files[folder + "\\count.lua"] = "Loads = (Loads or 0) + 1";
    folder += "\\m";
  }
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadModuleFile(*host, "fan", "m"));
  // Hitting the cap logs a line but the load still returns true, and exactly kMaxModuleLoads
  // scripts run.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("module files in one load"), std::string::npos);
  EXPECT_EQ(GlobalNumber("Loads"), kMaxModuleLoads);

  // A module that reaches itself again through ".." is refused the second
  // time, however it is spelled.
  files["ring\\m\\m.mod"] = "<module><script file='count.lua'/><module path='..'/></module>";
  files["ring\\m\\count.lua"] = "Ring = (Ring or 0) + 1";
  // ".." makes the folder "ring\\m\\.." with file "...mod". That file names 'M', reaching
  // ring\\m\\..\\M\\M.mod, which is the module already being loaded, spelt with other case and
  // through "..".
  files["ring\\m\\..\\...mod"] = "<module><module path='M'/></module>";
  files["ring\\m\\..\\M\\M.mod"] = files["ring\\m\\m.mod"];
  files["ring\\m\\..\\M\\count.lua"] = files["ring\\m\\count.lua"];
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadModuleFile(*host, "ring", "m"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("M.mod refused: the module is already being loaded"),
            std::string::npos);
  // Only the first copy ran its script before the repeat was refused.
  EXPECT_EQ(GlobalNumber("Ring"), 1);
}

TEST_F(LayoutFiles, BrokenFilesLoadNothing) {
  // The inputs are an empty file, an unclosed element, a root other than vlui, and text that is
  // not XML.
  for (const char* xml : {"", "<vlui><frames><frame name='X'>",
                          "<other><frames><frame name='X'/></frames></other>", "not xml at all"}) {
    LoadXml(xml);
    // The check is on the root's child count rather than the return value, since none of these may
    // leave a window behind.
    EXPECT_EQ(manager.RootFrame()->ChildCount(), 0) << xml;
  }
  // A path the reader can't find makes the load fail.
  EXPECT_FALSE(LoadLayoutFile(*host, "pkg\\missing.xml"));
}

}  // namespace

#include "engine/script/host/manifest.h"
#include "engine/script/host/plugin.h"

namespace {

TEST_F(LayoutFiles, ManifestLinesLoadLayoutsAndModulesOfThePluginFolder) {
  files["plugins\\im\\main.xml"] = "<vlui><frames><frame name='ImMain'/></frames></vlui>";
  files["plugins\\im\\chat\\chat.mod"] = "<module><vlui file='chat.xml'/></module>";
  files["plugins\\im\\chat\\chat.xml"] = "<vlui><frames><frame name='ImChat'/></frames></vlui>";
  // The plug-in loader takes the same reader as the fixture's host, and manifest paths are joined
  // to the plug-in's folder.
  auto loader = MakePluginLayoutLoader(manager, [this](const char* path, std::string& bytes) -> HRESULT {
    auto found = files.find(path);
    if (found == files.end()) return 2;
    bytes = found->second;
    return S_OK;
  });
  CVLPlugin plugin(&manager);
  // folder is a fixed char buffer, and snprintf keeps the copy inside it.
  std::snprintf(plugin.folder, sizeof plugin.folder, "%s", "plugins\\im");
  loader(plugin, ManifestLineKind::kLayout, "main.xml");
  // A module line names a subfolder, read as plugins\\im\\chat\\chat.mod.
  loader(plugin, ManifestLineKind::kModule, "chat");
  // The plug-in records every window its lines created, in load order, so it can remove them
  // later.
  ASSERT_EQ(plugin.Windows().count, 2);
  EXPECT_STREQ(plugin.Windows().At<CVLWnd>(0)->Name(), "ImMain");
  EXPECT_STREQ(plugin.Windows().At<CVLWnd>(1)->Name(), "ImChat");
  plugin.Reset();
  // Reset also unpublishes the plug-in's windows by global name.
  EXPECT_EQ(manager.GetControlByGlobalName("ImMain"), nullptr);
}

}  // namespace

#include "engine/ui/looks/state_look.h"

namespace {

TEST_F(LayoutFiles, StateLooksRefineACopiedStyleAndFontElementsMakeNewFonts) {
  files["pkg\\style.xml"] =
      "<vluistyle><frame name='Skin'><normal><font face='Song' size='12' color='ffffff'/></normal>"
      "</frame></vluistyle>";
  ASSERT_TRUE(LoadLayoutFile(*host, "pkg\\style.xml"));
  // Look elements ignore case.
  ASSERT_TRUE(LoadXml(
      "<vlui><frames><frame name='Box' style='Skin'>"
      "<NORMAL fontcolor='#ff0000' fontalpha='0.5' fontshadow='2,3' fontshadowcolor='00ff00' bgcolor='123456'"
      " fontsize='0'/>"
      "<hover fontcolor='ff0000'/>"
      "<pressed><font face='Hei' size='-14' bold='TRUE' border='2' bordercolor='#00ff00' color='0000ff'"
      " alpha='0.5'/><font face='Ignored'/></pressed>"
      "</frame></frames></vlui>"));
  CVLWnd* box = manager.GetControlByGlobalName("Box");
  ASSERT_NE(box, nullptr);
  CVLStateLook* normal = box->Look(kStateNormal);
  ASSERT_TRUE(normal && normal->font);
  EXPECT_STREQ(normal->font->face, "Song");
  // fontsize='0' leaves the copied size of 12.
  EXPECT_EQ(normal->font->size, 12);
  // fontcolor ff0000 with fontalpha 0.5 gives alpha 0x7F (0.5 × 255 cut to 127). A six-digit
  // colour given without an alpha is opaque, as effectColor 0xFF00FF00 shows.
  EXPECT_EQ(normal->font->textColor, 0x7FFF0000u);
  // fontshadow "2,3" sets the shadow effect with dx 2 and dy 3.
  EXPECT_EQ(normal->font->effect, kEffectShadow);
  EXPECT_EQ(normal->font->shadowDx, 2);
  EXPECT_EQ(normal->font->shadowDy, 3);
  EXPECT_EQ(normal->font->effectColor, 0xFF00FF00u);
  // bgcolor alone creates no background layer.
  EXPECT_EQ(normal->background, nullptr);
  // The style's own look is untouched.
  EXPECT_EQ(manager.FindControlByName("Skin")->Look(kStateNormal)->font->textColor, 0xFFFFFFFFu);
  ASSERT_NE(box->Look(kStateHover), nullptr);
  // A state the style lacks gets a look, but with no font unless a font element makes one.
  EXPECT_EQ(box->Look(kStateHover)->font, nullptr);
  CVLStateLook* pressed = box->Look(kStatePressed);
  ASSERT_TRUE(pressed && pressed->font);
  // Only the first font element of a state is read, so the face is "Hei" and not "Ignored".
  EXPECT_STREQ(pressed->font->face, "Hei");
  // A negative size is stored as its magnitude, so -14 becomes 14.
  EXPECT_EQ(pressed->font->size, 14);
  // bold='TRUE' gives weight 700.
  EXPECT_EQ(pressed->font->weight, 700u);
  EXPECT_EQ(pressed->font->effect, kEffectBorder);
  EXPECT_EQ(pressed->font->borderWidth, 2);
  EXPECT_EQ(pressed->font->effectColor, 0xFF00FF00u);
  EXPECT_EQ(pressed->font->textColor, 0x7F0000FFu);
}

}  // namespace

namespace {

TEST_F(LayoutFiles, ImageElementsTakeNamedImagesModesColoursAndSourceRectangles) {
  ASSERT_TRUE(
      LoadXml("<vlui><image name='$bg' file='img\\bg.png'/><frames><frame name='Box'>"
              "<normal><bg position='stretch' align='right' valign='bottom' color='00ff00' alpha='0.5'>"
              "<texture file='$bg' left='1' top='2' width='10' height='20'/></bg>"
              "<fg><texture file='$nope'/></fg></normal>"
              "<hover><BackgroundImage pos='TILE'><texture file='ab.png' left='1' top='2' "
              "right='5'/></BackgroundImage>"
              "<fg><texture file='a.b'/></fg></hover>"
              "</frame></frames></vlui>"));
  CVLWnd* box = manager.GetControlByGlobalName("Box");
  ASSERT_NE(box, nullptr);
  CVLImageLayer* bg = box->Look(kStateNormal)->background.get();
  ASSERT_NE(bg, nullptr);
  // "$bg" resolves through the image table to the package path.
  EXPECT_STREQ(bg->path.get(), "pkg\\img\\bg.png");
  EXPECT_EQ(bg->mode, kModeStretch);
  EXPECT_EQ(bg->align, kAlignRight | kAlignBottom);
  // color 00ff00 with alpha 0.5 gives 0x7F00FF00.
  EXPECT_EQ(bg->color, 0x7F00FF00u);
  EXPECT_EQ(bg->source.left, 1);
  EXPECT_EQ(bg->source.top, 2);
  // The source rectangle comes from left/top plus width/height: 1 + 10 = 11 and 2 + 20 = 22.
  EXPECT_EQ(bg->source.right, 11);
  EXPECT_EQ(bg->source.bottom, 22);
  // An unknown named image and a path under 5 characters leave no path.
  ASSERT_NE(box->Look(kStateNormal)->foreground, nullptr);
  EXPECT_EQ(box->Look(kStateNormal)->foreground->path, nullptr);
  EXPECT_EQ(box->Look(kStateHover)->foreground->path, nullptr);
  CVLImageLayer* hoverBg = box->Look(kStateHover)->background.get();
  ASSERT_NE(hoverBg, nullptr);
  // BackgroundImage is another name for bg, and 'pos' for position, in any case.
  EXPECT_EQ(hoverBg->mode, kModeTile);
  // With no color attribute the layer is opaque white.
  EXPECT_EQ(hoverBg->color, 0xFFFFFFFFu);
  EXPECT_EQ(hoverBg->source.left, 1);
  // Only width and height set the far edges, so right='5' is not read and both right and bottom
  // stay 0.
  EXPECT_EQ(hoverBg->source.right, 0);
  EXPECT_EQ(hoverBg->source.bottom, 0);
}

// Every attribute of the reference table, common and per widget, set on an
// element of its class to a value other than its default: the window must
// show it, so a reader that drops an attribute fails its row.
template <typename W>
W& As(CVLWnd& window) {
  // A window of the wrong class makes the cast throw std::bad_cast, which fails the test instead
  // of reading garbage.
  return dynamic_cast<W&>(window);
}
// "%g" prints bools as 0 or 1, whole numbers without a decimal point, and 0.25 as "0.25", which is
// the form the expected strings take.
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

TEST_F(LayoutFiles, EveryAttributeOfTheReferenceTableReachesItsWindow) {
  struct Row {
    const char* element;
    const char* attribute;
    std::function<std::string(CVLWnd&)> read;
    const char* expected;
  };
  // Each row's attribute goes on its own element of the row's class, and the reader lambda pulls
  // the stored value back. The passwordchar '*' row reads 42, its ASCII code, and cboffset='-4'
  // reads 4 as a magnitude.
  const std::vector<Row> rows = {
      {"placeholder", "style='S'", [](CVLWnd& w) { return Num(w.TextAlign() & 0xFFFF); }, "2"},
      {"placeholder", "align='right'", [](CVLWnd& w) { return Num(w.Align()); }, "65540"},
      {"placeholder", "valign='bottom'", [](CVLWnd& w) { return Num(w.Align()); }, "262145"},
      {"placeholder", "default='True'", [](CVLWnd& w) { return Num(w.IsDefault()); }, "1"},
      {"placeholder", "visibled='no'", [](CVLWnd& w) { return Num(w.IsVisible()); }, "0"},
      {"placeholder", "enabled='false'", [](CVLWnd& w) { return Num(w.IsEnabled()); }, "0"},
      {"placeholder", "cursor='IBeam'", [](CVLWnd& w) { return Num(w.CursorType()); }, "2"},
      {"placeholder", "fadein='0.25'", [](CVLWnd& w) { return Num(w.FadeInTime()); }, "0.25"},
      {"placeholder", "fadeout='1.5'", [](CVLWnd& w) { return Num(w.FadeOutTime()); }, "1.5"},
      {"placeholder", "alpha='0.5'", [](CVLWnd& w) { return Num(w.TargetAlpha()); }, "0.5"},
      {"placeholder", "autofocus='FALSE'", [](CVLWnd& w) { return Num(w.AutoFocus()); }, "0"},
      {"placeholder", "gid='3'", [](CVLWnd& w) { return Num(w.Page()); }, "3"},
      {"placeholder", "pressoffset='2'", [](CVLWnd& w) { return Num(w.PressedOffset()); }, "2"},
      {"frame", "movable='TRUE'", [](CVLWnd& w) { return Num(w.AsFrame()->IsMovable()); }, "1"},
      {"frame", "closed='False'", [](CVLWnd& w) { return Num(w.AsFrame()->IsClosed()); }, "0"},
      {"frame", "minwidth='40'", [](CVLWnd& w) { return Num(w.AsFrame()->MinWidth()); }, "40"},
      {"frame", "minheight='30'", [](CVLWnd& w) { return Num(w.AsFrame()->MinHeight()); }, "30"},
      {"frame", "minborder='5'", [](CVLWnd& w) { return Num(w.AsFrame()->SizeMargin()); }, "5"},
      {"scrollframe", "scrollbarstyle='SF'",
       [](CVLWnd& w) { return std::string(As<CVLScrollFrame>(w).ScrollBarStyle()); }, "SF"},
      {"textbox", "readonly='true'", [](CVLWnd& w) { return Num(As<CVLTextBox>(w).ReadOnly()); }, "1"},
      {"textbox", "passwordchar='*'", [](CVLWnd& w) { return Num(As<CVLTextBox>(w).PasswordChar()); }, "42"},
      {"boolbox", "check='TRUE'", [](CVLWnd& w) { return Num(As<CVLBoolBox>(w).Checked()); }, "1"},
      {"boolbox", "group='2'", [](CVLWnd& w) { return Num(As<CVLBoolBox>(w).Group()); }, "2"},
      {"boolbox", "autocheck='false'", [](CVLWnd& w) { return Num(As<CVLBoolBox>(w).AutoCheck()); }, "0"},
      {"slider", "pos='7'", [](CVLWnd& w) { return Num(As<CVLSlider>(w).Range().position); }, "7"},
      {"slider", "min='-3'", [](CVLWnd& w) { return Num(As<CVLSlider>(w).Range().minimum); }, "-3"},
      {"slider", "max='9'", [](CVLWnd& w) { return Num(As<CVLSlider>(w).Range().maximum); }, "9"},
      {"slider", "orientation='vertical'", [](CVLWnd& w) { return Num(As<CVLSlider>(w).Orientation()); },
       "1"},
      {"scrollbar", "cboffset='-4'", [](CVLWnd& w) { return Num(As<CVLScrollBar>(w).Model().Step()); }, "4"},
      {"scrollbar", "buttoncentersize='6'", [](CVLWnd& w) { return Num(As<CVLScrollBar>(w).CentreSize()); },
       "6"},
      {"progressbar", "min='2'", [](CVLWnd& w) { return Num(As<CVLProgressBar>(w).Range().minimum); }, "2"},
      {"progressbar", "max='50'", [](CVLWnd& w) { return Num(As<CVLProgressBar>(w).Range().maximum); }, "50"},
      {"progressbar", "pos='60'", [](CVLWnd& w) { return Num(As<CVLProgressBar>(w).Range().position); },
       "60"},
      {"progressbar", "drawwholefg='TRUE'",
       [](CVLWnd& w) { return Num(As<CVLProgressBar>(w).DrawWholeForeground()); }, "1"},
      {"listbox", "itemheight='30'", [](CVLWnd& w) { return Num(As<CVLListBox>(w).ItemHeight()); }, "30"},
      {"listbox", "autoselection='true'", [](CVLWnd& w) { return Num(As<CVLListBox>(w).AutoSelection()); },
       "1"},
      {"listbox", "selectedmargin='true'", [](CVLWnd& w) { return Num(As<CVLListBox>(w).SelectedMargin()); },
       "1"},
      {"listbox", "scrollbarstyle='LB'",
       [](CVLWnd& w) { return std::string(As<CVLListBox>(w).ScrollBarStyle()); }, "LB"},
      {"dropdownlist", "listboxstyle='DL'", [](CVLWnd& w) { return As<CVLDropDownList>(w).ListStyle(); },
       "DL"},
      {"dropdownlist", "itemheight='22'", [](CVLWnd& w) { return Num(As<CVLDropDownList>(w).ItemHeight()); },
       "22"},
      {"dropdownlist", "listboxheight='99'",
       [](CVLWnd& w) { return Num(As<CVLDropDownList>(w).ListHeight()); }, "99"},
      {"dropdownlist", "readonly='false'", [](CVLWnd& w) { return Num(As<CVLDropDownList>(w).ReadOnly()); },
       "0"},
      {"textarea", "readonly='TRUE'", [](CVLWnd& w) { return Num(As<CVLTextArea>(w).ReadOnly()); }, "1"},
      {"textarea", "scrollbarstyle='TA'",
       [](CVLWnd& w) { return std::string(As<CVLTextArea>(w).ScrollBarStyle()); }, "TA"},
      {"richview", "readonly='false'", [](CVLWnd& w) { return Num(As<CVLRichView>(w).ReadOnly()); }, "0"},
      {"richview", "scrollbarstyle='RV'",
       [](CVLWnd& w) { return std::string(As<CVLRichView>(w).ScrollBarStyle()); }, "RV"},
      {"richview", "autoheight='true'", [](CVLWnd& w) { return Num(As<CVLRichView>(w).AutoHeight()); }, "1"},
      {"richview", "autominheight='33'", [](CVLWnd& w) { return Num(As<CVLRichView>(w).MinHeight()); }, "33"},
  };
  // The style row needs the style sheet loaded before the layout so that 'S' can be copied.
  files["pkg\\style.xml"] =
      "<vluistyle><placeholder name='S'><text align='center'/></placeholder></vluistyle>";
  ASSERT_TRUE(LoadLayoutFile(*host, "pkg\\style.xml"));
  std::string xml = "<vlui><frames><frame name='F' closed='false'><children>\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    // The names A0, A1 and so on let each row find its own window.
    xml += "<" + std::string(rows[i].element) + " name='A" + std::to_string(i) + "' " + rows[i].attribute +
           "/>\n";
  }
  ASSERT_TRUE(LoadXml(xml + "</children></frame></frames></vlui>"));
  for (size_t i = 0; i < rows.size(); ++i) {
    CVLWnd* window = manager.GetControlByGlobalName(("A" + std::to_string(i)).c_str());
    // A missing window stops the test here, since the reader would dereference it.
    ASSERT_NE(window, nullptr) << rows[i].element;
    EXPECT_EQ(rows[i].read(*window), rows[i].expected) << rows[i].element << " " << rows[i].attribute;
  }
}

// A style sheet's "tooltip" is a rich view read like one, named without a
// parent and kept in the manager's tool-tip list (one per name) instead of
// any frame; a layout's "tooltip" makes nothing.
TEST_F(LayoutFiles, AStyleSheetsToolTipIsARichViewInTheToolTipList) {
  files["pkg\\style.xml"] =
      "<vluistyle>\n"
      " <tooltip name='Tip' autoheight='true' autominheight='20' fadein='0.2' fadeout='0.5'>\n"
      "  <size x='120' y='20'/><clientborder left='4' top='3'/><text margin='2' vmargin='1'/>\n"
      " </tooltip>\n"
      " <tooltip name='Tip' autoheight='false'/>\n"
      "</vluistyle>";
  ASSERT_TRUE(LoadLayoutFile(*host, "pkg\\style.xml"));
  ASSERT_TRUE(
      LoadXml("<vlui><frames><frame name='F' closed='false'><children>"
              "<tooltip name='Stray'/></children></frame></frames></vlui>"));
  ASSERT_EQ(manager.ToolTips().count, 1);
  auto* tip = dynamic_cast<CVLRichView*>(manager.ToolTips().At<CVLWnd>(0));
  ASSERT_NE(tip, nullptr);
  EXPECT_STREQ(tip->Name(), "Tip");
  EXPECT_EQ(tip->ClassTag(), kTagRichView);
  EXPECT_TRUE(tip->IsStyle());
  EXPECT_TRUE(tip->AutoHeight());
  EXPECT_EQ(tip->MinHeight(), 20);
  EXPECT_FLOAT_EQ(tip->FadeOutTime(), 0.5f);
  EXPECT_EQ(tip->SizeWidth(), 120);
  EXPECT_EQ(tip->InsetLeft(), 4);
  EXPECT_EQ(tip->TextMarginY(), 1);
  EXPECT_EQ(tip->Parent(), manager.RootFrame());
  // The tip's parent is the root frame, but it is not in the root's child list, so it is never
  // drawn or walked as a child.
  EXPECT_EQ(manager.RootFrame()->IndexOf(tip), -1);
  // A tool tip isn't kept among the styles, so a style='Tip' would find nothing to copy.
  EXPECT_EQ(manager.FindControlByName("Tip"), nullptr) << "not a style to copy";
  EXPECT_EQ(manager.GetControlByGlobalName("Stray"), nullptr);
  EXPECT_EQ(manager.GetControlByGlobalName("F")->AsFrame()->ChildCount(), 0);
  // The tool tips go with the UI.
  manager.ResetUI();
  // ResetUI empties the tool-tip list along with the windows.
  EXPECT_EQ(manager.ToolTips().count, 0);
}

}  // namespace

TEST_F(LayoutFiles, WidgetElementsMakeTheirClassesAndReadTheirOwnAttributes) {
  ASSERT_TRUE(
      LoadXml("<VLUI><frames><frame name='F' closed='false'><children>\n"
              " <button name='Btn'/>\n"
              " <placeholder name='Img'/>\n"
              " <boolbox name='Radio' check='true' group='2' autocheck='false'/>\n"
              " <button name='NotABox' check='true'/>\n"
              " <slider name='Sld' max='50' pos='80' min='10' orientation='vertical'/>\n"
              " <progressbar name='Bar' min='5' max='1' pos='-3' drawwholefg='true'/>\n"
              "</children></frame></frames></VLUI>"));
  std::vector<std::string> tags;
  for (const char* name : {"Btn", "Img", "Radio"}) {
    CVLWnd* w = manager.GetControlByGlobalName(name);
    ASSERT_NE(w, nullptr) << name;
    tags.push_back(Tag(w->ClassTag()));
  }
  // Each widget element makes its own class, shown by tag: button @BTN, placeholder @PLH, boolbox
  // @BOL.
  EXPECT_EQ(tags, (std::vector<std::string>{"@BTN", "@PLH", "@BOL"}));
  auto* radio = dynamic_cast<CVLBoolBox*>(manager.GetControlByGlobalName("Radio"));
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->Checked());
  EXPECT_EQ(radio->Group(), 2);
  EXPECT_FALSE(radio->AutoCheck());
  // Ranges are stored as given, unclamped.
  auto* slider = dynamic_cast<CVLSlider*>(manager.GetControlByGlobalName("Sld"));
  // The slider's position 80 lies above its maximum 50, and the bar's minimum 5 lies above its
  // maximum 1, yet both are kept as written.
  auto* bar = dynamic_cast<CVLProgressBar*>(manager.GetControlByGlobalName("Bar"));
  ASSERT_TRUE(slider != nullptr && bar != nullptr);
  EXPECT_EQ((std::vector<int32_t>{slider->Range().minimum, slider->Range().maximum, slider->Range().position,
                                  slider->Orientation()}),
            (std::vector<int32_t>{10, 50, 80, 1}));
  EXPECT_EQ((std::vector<int32_t>{bar->Range().minimum, bar->Range().maximum, bar->Range().position}),
            (std::vector<int32_t>{5, 1, -3}));
  EXPECT_TRUE(bar->DrawWholeForeground());
}

TEST_F(LayoutFiles, ScrollBarElementsStoreTheirStepAndCentreAsMagnitudes) {
  ASSERT_TRUE(
      LoadXml("<VLUI><frames><frame name='F' closed='false'><children>\n"
              " <scrollbar name='Bar' cboffset='-3' buttoncentersize='-2147483648'/>\n"
              "</children></frame></frames></VLUI>"));
  auto* bar = dynamic_cast<CVLScrollBar*>(manager.GetControlByGlobalName("Bar"));
  ASSERT_NE(bar, nullptr);
  // cboffset='-3' is stored as 3.
  EXPECT_EQ(bar->Model().Step(), 3);
  // The magnitude of INT32_MIN does not fit in int32_t, so it is stored as INT32_MAX instead of
  // overflowing.
  EXPECT_EQ(bar->CentreSize(), INT32_MAX);
}

TEST_F(LayoutFiles, ListsReadTheirItemsAndTheDropDownHangsItsListOnItsFrame) {
  files["pkg\\style.xml"] =
      "<vluistyle><listbox name='Pop' itemheight='20' autoselection='true'/></vluistyle>";
  ASSERT_TRUE(LoadLayoutFile(*host, "pkg\\style.xml"));
  ASSERT_TRUE(
      LoadXml("<VLUI><frames><frame name='F' closed='false'><size width='300' height='300'/><children>\n"
              " <listbox name='L' itemheight='30' selectedmargin='true' scrollbarstyle='Bar'>"
              "<selectedfont color='ff0000' alpha='0.5'/>"
              "<items><item data='4'>one</item><ITEM>two</ITEM><other>no</other></items></listbox>\n"
              " <dropdownlist name='D' listboxstyle='Pop' listboxheight='60' readonly='false'>"
              "<size width='100' height='20'/><text>choose</text>"
              "<items><item data='9'>red</item></items></dropdownlist>\n"
              "</children></frame></frames></VLUI>"));
  auto* list = dynamic_cast<CVLListBox*>(manager.GetControlByGlobalName("L"));
  auto* drop = dynamic_cast<CVLDropDownList*>(manager.GetControlByGlobalName("D"));
  ASSERT_TRUE(list != nullptr && drop != nullptr);
  EXPECT_EQ(list->ItemCount(), 2);
  EXPECT_EQ(list->GetItemData(0), 4u);
  EXPECT_EQ(list->GetItemText(1)->View(), u"two");
  // L has no style, so its auto-selection stays 0; the Pop style applies only where it is named.
  EXPECT_EQ((std::vector<int32_t>{list->ItemHeight(), list->SelectedMargin(), list->AutoSelection()}),
            (std::vector<int32_t>{30, 1, 0}));
  // The selected colour follows the same rule as fonts: ff0000 with alpha 0.5 gives 0x7FFF0000.
  EXPECT_EQ(list->SelectedColor(), 0x7FFF0000u);
  EXPECT_STREQ(list->ScrollBarStyle(), "Bar");
  EXPECT_FALSE(drop->ReadOnly());
  EXPECT_EQ(drop->ReserveText().View(), u"choose");

  // The drop-down's list exists only after PrepareResources. It is then built from the Pop style,
  // hung on frame F rather than on the drop-down, and given the drop-down's items and
  // listboxheight of 60.
  drop->PrepareResources(manager.UiResources());
  ASSERT_NE(drop->List(), nullptr);
  EXPECT_EQ(drop->List()->Parent(), manager.GetControlByGlobalName("F"));
  EXPECT_EQ(drop->List()->ItemCount(), 1);
  EXPECT_EQ(drop->List()->ItemHeight(), 20);
  EXPECT_TRUE(drop->List()->AutoSelection());
  EXPECT_EQ(drop->List()->Height(), 60);
  // The drop-down's text element fills both its reserve text and its text box.
  EXPECT_EQ(drop->TextBox()->Text().View(), u"choose");
}

TEST_F(LayoutFiles, AScrollFrameIsAFrameWithItsBarStyleInPlaceOfTheSizes) {
  ASSERT_TRUE(
      LoadXml("<VLUI><frames><scrollframe name='S' closed='false' movable='true' scrollbarstyle='Bar'"
              " minwidth='300'><children><button name='In'/></children></scrollframe></frames></VLUI>"));
  auto* frame = dynamic_cast<CVLScrollFrame*>(manager.GetControlByGlobalName("S"));
  ASSERT_NE(frame, nullptr);
  EXPECT_STREQ(frame->ScrollBarStyle(), "Bar");
  EXPECT_TRUE(frame->IsMovable());
  EXPECT_FALSE(frame->IsClosed());
  // A scroll frame does not read minwidth, so 300 is ignored and MinWidth stays 2, while
  // scrollbarstyle, movable and closed are read as for a frame.
  EXPECT_EQ(frame->MinWidth(), 2);
  // Children of a scroll frame are parented to it like any frame's children.
  EXPECT_EQ(manager.GetControlByGlobalName("In")->Parent(), frame);
}
