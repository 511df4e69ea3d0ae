// File and colour dialog answers and links through the script's firewall.
#include <cstring>
#include <string>

#include "engine/frame/thread_messages.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "tests/engine/script/host/request_fixture.h"

namespace {

using orv_test::RequestTest;
using VL3D::Game::WMU_OPEN_FILE;
using VL3D::Game::WMU_OPEN_FILES;
using VL3D::Game::WMU_SAVE_FILE;
using VL3D::Game::WMU_SELECT_COLOR;

// A heap answer as the window layer makes it: strings each ended by a zero,
// then one more zero.
intptr_t Answer(std::initializer_list<std::u16string> strings) {
  // The trailing () zero-fills the buffer, so the zero after each string and the extra zero that
  // ends the list are already in place and need no writes; the strings together must fit in the
  // 26000 units.
  auto* buffer = new char16_t[26000]();
  size_t at = 0;
  for (const auto& s : strings) {
    // The byte count is size * 2 because each char16_t takes two bytes; the copy writes no
    // terminator of its own.
    std::memcpy(buffer + at, s.data(), s.size() * 2);
    // Skipping one unit leaves a zero between strings; for {u"D:\\pics", u"a.jpg"} the folder
    // fills units 0 to 6, unit 7 stays zero, the name fills 8 to 12, and units 13 and 14 are the
    // two closing zeros.
    at += s.size() + 1;
  }
  // The pointer travels as an integer, the way a message's lParam carries it.
  return reinterpret_cast<intptr_t>(buffer);
}

class DialogTest : public RequestTest {
 protected:
  // Each message enters the manager as ordinary input, as a dialog's answer would.
  void Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    manager.HandleInputMessage({message, wParam, lParam});
  }
};

TEST_F(DialogTest, FileDialogsAnswerTheirCallbacksOnce) {
  // A request without a callback returns a boolean and opens no dialog, so only the first two are
  // recorded, with ids 0 and 1 in request order.
  Run("function One(path) Got[#Got + 1] = path end\n"
      "A = RequestOpenFile('image', One)\n"
      "B = RequestSaveFile('ignored', 'text', One)\n"
      "C = RequestOpenFile('image')");
  EXPECT_EQ(GlobalString("C"), "<boolean>");
  ASSERT_EQ(services.dialogs.size(), 2u);
  EXPECT_EQ(services.dialogs[0].message, WMU_OPEN_FILE);
  EXPECT_EQ(services.dialogs[0].id, 0u);
  EXPECT_EQ(services.dialogs[0].type, "image");
  EXPECT_EQ(services.dialogs[1].message, WMU_SAVE_FILE);
  EXPECT_EQ(services.dialogs[1].id, 1u);
  EXPECT_EQ(services.dialogs[1].type, "text");
  // U+4E2D in GBK is D6 D0.
  Send(WMU_OPEN_FILE, 0, Answer({u"C:\\\u4e2d.png"}));
  // A zero lParam is an answer with no path; the callback still runs, with an empty string, which
  // is why Paths ends in a bare "|".
  Send(WMU_SAVE_FILE, 1, 0);
  Send(WMU_OPEN_FILE, 0, Answer({u"again"}));  // the entry is gone
  Run("Paths = table.concat(Got, '|')");
  EXPECT_EQ(GlobalString("Paths"), "C:\\\xd6\xd0.png|");
}

TEST_F(DialogTest, MultiFileAnswerShapes) {
  Run("function Many(folder, names)\n"
      "  Got[#Got + 1] = folder .. ':' .. (names and table.concat(names, ',') or 'nil')\n"
      "end\n"
      "for i = 1, 3 do RequestOpenMultiFiles('image', Many) end");
  // Ids 0 to 2 follow the loop's order; a zero lParam gives an empty folder and nil names.
  Send(WMU_OPEN_FILES, 0, 0);
  // A single string is a full path, split into its folder, which keeps its trailing backslash, and
  // one name.
  Send(WMU_OPEN_FILES, 1, Answer({u"D:\\pics\\a.jpg"}));
  // With several strings the first is the folder, to which a backslash is added, and the rest are
  // the names.
  Send(WMU_OPEN_FILES, 2, Answer({u"D:\\pics", u"a.jpg", u"b.jpg"}));
  Run("Out = table.concat(Got, '|')");
  EXPECT_EQ(GlobalString("Out"), ":nil|D:\\pics\\:a.jpg|D:\\pics\\:a.jpg,b.jpg");
}

// The request without a function records no colour, and an omitted start colour is sent as 0.
TEST_F(DialogTest, ColourDialogSwapsRedAndBlue) {
  Run("function Pick(ok, c) Got[#Got + 1] = tostring(ok) .. string.format(':%06X', c) end\n"
      "RequestSelColor(Pick, 0xFF0000)\n"
      "RequestSelColor(Pick)\n"
      "RequestSelColor('no callback', 5)");
  EXPECT_EQ(services.colors, (std::vector<uint32_t>{0xFF0000, 0}));
  // wParam carries the colour and lParam the OK flag; swapping the low and high bytes turns
  // 0x0080FF into 0xFF8000 and 0x123456 into 0x563412.
  Send(WMU_SELECT_COLOR, 0x000080FF, 1);
  Send(WMU_SELECT_COLOR, 0x00123456, 0);
  Run("Out = table.concat(Got, '|')");
  EXPECT_EQ(GlobalString("Out"), "true:FF8000|false:563412");
}

TEST_F(DialogTest, LinksPassTheFirewall) {
  // No firewall: every click is ignored.
  manager.HandleLinkClick("http://a.example", nullptr, false, 0, 1, 2);
  EXPECT_TRUE(services.links.empty());

  // The second firewall and the second 'run' command leave the first ones in place, as the later
  // expectations show.
  Run("RegisterLinkFirewall(function(isCommand, link, extra, group)\n"
      "  Seen = tostring(isCommand) .. ' ' .. link .. ' ' .. tostring(extra) .. ' ' .. group\n"
      "  if link == 'deny' then return false, 'http://denied' end\n"
      "  if link == 'boom' then error('firewall failed') end\n"
      "  if link == 'noargs' then return true, 'run' end\n"
      "  return true, link, {who = 'me'}\n"
      "end)\n"
      "RegisterLinkFirewall(function() return true, 'http://second' end)\n"
      "RegisterLinkCommand(2, 'run', function(args, x, y) Ran = args.who .. x .. y end)\n"
      "RegisterLinkCommand(2, 'run', function() Ran = 'second' end)\n"
      "RegisterLinkCommand(2, 'fails', function() error('command failed') end)\n"
      "RegisterLinkCommand(-1, 'neg', function() Ran = 'neg' end)");
  for (const char* link : {"http://a.example/x", "HTTPS://b.example", "file:///etc/passwd", "javascript:x()",
                           "/usr/bin/xterm", "deny", "boom", "http://c.example/\n-x"}) {
    manager.HandleLinkClick(link, "extra", false, 0, 0, 0);
  }
  // Only these two are opened; the other links are refused here even when the firewall returns
  // them unchanged.
  EXPECT_EQ(services.links, (std::vector<std::string>{"http://a.example/x", "HTTPS://b.example"}));
  // Seen comes from the last click, which shows that a link with a line break still reaches the
  // firewall, along with its extra text and group 0.
  EXPECT_EQ(GlobalString("Seen"), "false http://c.example/\n-x extra 0");

  // For a command the firewall gets no extra text, and its returned table, with the click's x and
  // y, goes to the command registered in group 2.
  manager.HandleLinkClick("run", nullptr, true, 2, 7, 8);
  EXPECT_EQ(GlobalString("Ran"), "me78");
  EXPECT_EQ(GlobalString("Seen"), "true run nil 2");
  Run("Ran = nil");
  manager.HandleLinkClick("noargs", nullptr, true, 2, 7, 8);  // no table: nothing runs
  manager.HandleLinkClick("run", nullptr, true, 3, 7, 8);     // no such group
  manager.HandleLinkClick("neg", nullptr, true, -1, 7, 8);
  // Neither an unknown group nor group -1 runs the command.
  EXPECT_EQ(GlobalString("Ran"), "<nil>");
  manager.HandleLinkClick("fails", nullptr, true, 2, 0, 0);
  Run("Tags = table.concat(Errors, ',')");
  // One error entry is recorded across these clicks, tagged Link_FireWall.
  EXPECT_EQ(GlobalString("Tags"), "Link_FireWall");
  // Command clicks never add to the opened links.
  EXPECT_TRUE(services.links.size() == 2u);
}

}  // namespace

namespace {

TEST_F(DialogTest, RichViewsHandTheirLinksAndLateLayoutsToTheManager) {
  auto* view = new VL3D::UI::CVLRichView(&manager.UiHost());
  auto* doomed = new VL3D::UI::CVLRichView(&manager.UiHost());
  // Views of the manager's UI find it as their link handler.
  ASSERT_EQ(view->LinkHandler(), static_cast<VL3D::UI::IRichLinkHandler*>(&manager));
  Run("RegisterLinkFirewall(function(isCommand, link) return true, link end)");
  view->LinkHandler()->OnRichLink(*view, "http://a.example/x", nullptr, false, 0, 1, 2);
  EXPECT_EQ(services.links, (std::vector<std::string>{"http://a.example/x"}));

  // Queued once each, laid out at the tick, a freed view skipped.
  for (auto* v : {view, doomed, view}) manager.QueueRichLayout(*v);
  // Queuing the same view twice keeps one entry, so three calls give two.
  EXPECT_EQ(manager.QueuedRichViews().count, 2);
  manager.UiHost().Destroy(doomed);
  // Queuing again after the destroy is still counted once, and the tick must skip the destroyed
  // view without touching it.
  manager.QueueRichLayout(*view);
  manager.Tick(0.2f);
  EXPECT_EQ(manager.QueuedRichViews().count, 0);
  manager.UiHost().Destroy(view);
}

}  // namespace
