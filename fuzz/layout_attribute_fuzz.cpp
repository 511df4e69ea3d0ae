// The attribute readers and word tables of layout files: the input is split
// at zero bytes into attribute names and values, each pair applied to a
// frame, and every value also read by each word table and value form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/frame/frame.h"
#include "engine/ui/layout/layout_host.h"
#include "engine/ui/layout/widget_factory.h"
#include "engine/ui/layout/word_tables.h"
#include "engine/ui/window/window_host.h"

namespace {

// A layout host with nothing behind it: it reads no file, has no root or style frame, finds no
// control or style, takes every published control and ignores handlers and scripts. Only UiHost
// returns a real object, the ui member this host owns.
class NullHost : public VL3D::UI::ILayoutHost {
 public:
  bool ReadFile(const char*, std::string&) override { return false; }
  VL3D::UI::CVLUiHost* UiHost() override { return &ui; }
  VL3D::UI::CVLFrame* RootFrame() override { return nullptr; }
  VL3D::UI::CVLFrame* StyleFrame() override { return nullptr; }
  bool PublishControl(VL3D::UI::CVLWnd*) override { return true; }
  VL3D::UI::CVLWnd* FindControl(const char*) override { return nullptr; }
  VL3D::UI::CVLWnd* FindStyle(const char*) override { return nullptr; }
  void CompileHandler(VL3D::UI::CVLWnd*, int32_t, const char*, const char*) override {}
  void RunScriptFile(const char*) override {}
  VL3D::UI::CVLUiHost ui;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace VL3D::UI;
  // Starts with one empty part so bytes before the first zero have somewhere to go; n zero bytes
  // give n + 1 parts, and adjacent zeros give empty parts. Example: "x\0y\0\0" gives "x", "y", "",
  // "".
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  NullHost host;
  CVLFrame frame(&host.ui);
  // Parts pair up as 0-1, 2-3 and so on; an odd last part has no value and only reaches the word
  // tables below.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    const char* name = parts[i].c_str();
    const char* value = parts[i + 1].c_str();
    // The frame reader runs only for names the common reader returned false for.
    if (!ReadCommonAttribute(frame, name, value, host)) ReadFrameAttribute(frame, name, value, host);
  }
  // Every part, names as well as values, goes through each word table and value form, and all
  // results are dropped.
  for (const std::string& part : parts) {
    const char* text = part.c_str();
    uint32_t flags = 0;
    int32_t dx = 0, dy = 0;
    ParseAlignName(text);
    ParseImageModeName(text);
    ParseCursorName(text);
    ParseVisualStateName(text);
    AnchorCodeToName(ParseAnchorName(text));
    ParseDirectionName(text);
    ParseLayoutCoordinate(text, 1, flags);
    IsValidControlName(text);
    ParseOffsetPair(text, dx, dy);
    ParseLayoutInt(text);
  }
  return 0;
}
