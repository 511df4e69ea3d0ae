// A started manager whose UIParent holds published windows, with texture
// loads recorded (path and whether the program folder goes in front) and
// every load failing, for the common control methods' tests.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/frame/frame.h"
#include "engine/ui/layout/widget_factory.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/window/class_tags.h"
#include "engine/ui/window/window.h"
#include "tests/engine/script/host/host_fixture.h"

namespace orv_test {

class RecordingLoads final : public VL3D::UI::IUiResources {
 public:
  VL3D::UI::IUiTexture* LoadTexture(const char* path, bool fromProgramFolder) override {
    loads.push_back(std::string(fromProgramFolder ? "program:" : "as-is:") + path);
    return nullptr;
  }
  VL3D::CVLSpriteFont* GetFont(const char*, int32_t, uint32_t, uint32_t) override { return nullptr; }

  std::vector<std::string> loads;
};

class CommonMethodsTest : public ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    manager.UiHost().SetResources(&resources);
    Run("Errors = {}\n"
        "AddEventHandler('On_Script_Error', 'rec', function(tag, message)\n"
        "  Errors[#Errors + 1] = message end)");
  }
  void TearDown() override {
    Run("ErrorCount = #Errors");
    EXPECT_EQ(GlobalNumber("ErrorCount"), 0) << "a method raised a script error";
  }

  // A visible, enabled child of parent (UIParent when null), published.
  VL3D::UI::CVLWnd* MakeWindow(const char* name, uint32_t tag = VL3D::UI::kTagButton,
                               VL3D::UI::CVLFrame* parent = nullptr) {
    auto* window = tag == VL3D::UI::kTagFrame ? new VL3D::UI::CVLFrame(&manager.UiHost())
                                              : new VL3D::UI::CVLWnd(&manager.UiHost());
    window->SetClassTag(tag);
    window->SetName(name);
    (parent != nullptr ? parent : manager.RootFrame())->AddChild(window);
    manager.PushControlObject(window);
    return window;
  }

  // A real window of the class the layout type name makes (null when the
  // factory has no such class), a visible child of parent, published.
  VL3D::UI::CVLWnd* MakeWidget(const char* name, const char* typeName, VL3D::UI::CVLFrame* parent = nullptr) {
    const VL3D::UI::WidgetClass* kind = VL3D::UI::FindWidgetClass(typeName);
    if (kind == nullptr) return nullptr;
    VL3D::UI::CVLWnd* window = kind->create(&manager.UiHost());
    window->SetName(name);
    (parent != nullptr ? parent : manager.RootFrame())->AddChild(window);
    manager.PushControlObject(window);
    return window;
  }

  // The value of a Lua expression as text ("nil" for nil; several values
  // joined with ',').
  std::string Eval(const std::string& expression) {
    Run("local function pack(...) return {n = select('#', ...), ...} end\n"
        "local r = pack(" +
        expression +
        ")\n"
        "local out = {}\n"
        "for i = 1, r.n do out[i] = tostring(r[i]) end\n"
        "Result = r.n == 0 and 'none' or table.concat(out, ',')");
    return GlobalString("Result");
  }

  RecordingLoads resources;
};

}  // namespace orv_test
