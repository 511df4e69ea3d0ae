// A started manager with recording client services and control hooks that
// treat {[0] = <light userdata of a live window>} as a control object.
#pragma once
#include <string>
#include <vector>

#include "engine/script/host/client_services.h"
#include "engine/script/host/control_hooks.h"
#include "engine/ui/frame/frame.h"
#include "tests/engine/script/host/host_fixture.h"

namespace orv_test {

// Log each audio, exit and flash call as a string in calls, in call order. The three audio calls
// answer with the audio flag, so a test can make them fail. The clipboard comes from
// MemoryClipboardServices.
class RecordingClientServices : public VL3D::MemoryClipboardServices {
 public:
  bool PlayMusic(const char* file) override {
    calls.push_back(std::string("music ") + file);
    return audio;
  }
  bool PlaySound(const char* file) override {
    calls.push_back(std::string("sound ") + file);
    return audio;
  }
  bool StopMusic() override {
    calls.push_back("stop");
    return audio;
  }
  void ExitClient() override { calls.push_back("exit"); }
  void FlashWindow(bool flash) override { calls.push_back(flash ? "flash on" : "flash off"); }

  // Set to false to make PlayMusic, PlaySound and StopMusic report failure.
  bool audio = true;
  std::vector<std::string> calls;
};

// The services and hooks are installed first, so the manager already holds them when the base
// fixture's SetUp runs.
class GlobalsTest : public ScriptHostTest {
 protected:
  void SetUp() override {
    manager.SetClientServices(&client);
    VL3D::ScriptControlHooks hooks;
    // Reads a control object as a table with the window pointer in slot 0. A non-table gives null,
    // and so does a pointer the UI host does not report as live.
    hooks.windowOf = [this](lua_State* S, int index) -> VL3D::UI::CVLWnd* {
      if (!lua_istable(S, index)) return nullptr;
      // lua_rawgeti skips any __index metamethod, so only a real slot 0 is read.
      lua_rawgeti(S, index, 0);
      auto* window = static_cast<VL3D::UI::CVLWnd*>(lua_touserdata(S, -1));
      // Pops the slot value so the caller's stack is left as it was.
      lua_pop(S, 1);
      return manager.UiHost().IsLive(window) ? window : nullptr;
    };
    // Records each spec and pushes an empty table as the control. It returns true on every call,
    // so creation only fails on checks made before the hook.
    hooks.create = [this](lua_State* S, const VL3D::ControlSpec& spec) {
      created.push_back(spec);
      createdNames.push_back(spec.name);
      lua_newtable(S);
      return true;
    };
    manager.SetControlHooks(hooks);
    ScriptHostTest::SetUp();
  }

  // Publishes a window as a global control object.
  void Publish(const char* name, VL3D::UI::CVLWnd* window) {
    lua_newtable(L());
    lua_pushlightuserdata(L(), window);
    // Index -2 is the new table under the pointer; lua_rawseti pops the pointer into slot 0, the
    // shape windowOf reads.
    lua_rawseti(L(), -2, 0);
    lua_setglobal(L(), name);
  }

  RecordingClientServices client;
  // The full specs, so tests can check the parsed fields; createdNames keeps just the names in the
  // same order.
  std::vector<VL3D::ControlSpec> created;
  std::vector<std::string> createdNames;
};

}  // namespace orv_test
