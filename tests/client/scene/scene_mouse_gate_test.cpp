// Which buffered mouse records the scene takes while the UI lies over parts
// of the window: a table of record sequences and what the scene sees of them.
#include "client/scene/scene_mouse_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace VL3D;
using VL3D::Game::SceneMouseGate;

struct Record {
  ButtonStates device;  // the buttons held after the record
  MouseEventKind kind;
  bool overUi;
};

// What the scene got, one letter a record: '-' dropped; else the kind's
// letter (x, y, w, L, M, R) and the seen buttons as l, m, r.
std::string Seen(const std::vector<Record>& records) {
  SceneMouseGate gate;
  std::string out;
  for (const Record& r : records) {
    ButtonStates seen;
    if (!gate.Admit(r.device, r.kind, r.overUi, seen)) {
      out += "- ";
      continue;
    }
    out += "xywLMR"[r.kind];
    if (seen.left) out += 'l';
    if (seen.middle) out += 'm';
    if (seen.right) out += 'r';
    out += ' ';
  }
  return out;
}

TEST(SceneMouseGate, RecordsOnTheUiStayWithTheUiAndScenePressesStayWithTheScene) {
  const ButtonStates none{}, left{1, 0, 0}, right{0, 0, 1};
  struct Case {
    const char* what;
    std::vector<Record> records;
    const char* seen;
  };
  const std::vector<Case> cases = {
      {"a click on a panel",
       {{none, kMouseMoveX, true}, {left, kMouseButtonLeft, true}, {none, kMouseButtonLeft, true}},
       "- - - "},
      {"a click on the floor",
       {{none, kMouseMoveX, false}, {left, kMouseButtonLeft, false}, {none, kMouseButtonLeft, false}},
       "x Ll L "},
      {"hover and wheel over a panel, then over the floor",
       {{none, kMouseMoveY, true},
        {none, kMouseWheel, true},
        {none, kMouseMoveY, false},
        {none, kMouseWheel, false}},
       "- - y w "},
      {"a camera turn from the floor across a panel, released there",
       {{right, kMouseButtonRight, false}, {right, kMouseMoveX, true}, {none, kMouseButtonRight, true}},
       "Rr xr R "},
      {"a drag from a panel into the scene turns nothing",
       {{right, kMouseButtonRight, true}, {right, kMouseMoveX, false}, {none, kMouseButtonRight, false}},
       "- x - "},
      {"a press on the floor released after the frame switch cleared the states",
       {{left, kMouseButtonLeft, false}, {none, kMouseMoveX, true}, {none, kMouseMoveX, false}},
       "Ll - x "},
  };
  for (const Case& c : cases) EXPECT_EQ(Seen(c.records), c.seen) << c.what;
}

}  // namespace
