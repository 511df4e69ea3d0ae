// A whole client for the end-to-end tests: the game object started with
// "acc <name> <credential>", with its window on SDL's offscreen driver or
// headless, and a queue of work the test runs on its game thread.
#pragma once
#include <gtest/gtest.h>

#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/game/rv_game.h"
#include "engine/ui/window/window.h"
#include "engine/window/main_window.h"
#include "tools/community-server/login_service.h"

namespace e2e {

namespace gfx = platform::gfx;
using VL3D::Game::CRVGame;

inline constexpr auto kPatience = std::chrono::seconds(30);

inline std::string Credential(const std::string& password) {
  return community_server::Md5Text(password.data(), password.size());
}

// One client: the game object (with its window when it has one) and a queue
// of work the test hands to its game thread, run at the end of a frame.
class Client {
 public:
  Client(const std::string& root, const std::string& name, const std::string& password, bool windowed) {
    args_ = {"Orvine", "acc", name, Credential(password)};
    if (windowed) {
      window_ = std::make_unique<VL3D::Game::CVLMainWindow>(&game_.InputFeed());
      game_.UseMainWindow(window_.get());
    }
    game_.SetFrameHook([this](gfx::IDevice* device) { RunTasks(device); });
    std::vector<const char*> argv;
    for (const std::string& arg : args_) argv.push_back(arg.c_str());
    started_ = game_.Startup(u"RVClient", u"Orvine", static_cast<int>(argv.size()), argv.data(),
                             root.c_str()) == S_OK &&
               game_.StartThreads() == S_OK;
  }
  ~Client() {
    if (window_) {
      window_->Post(VL3D::Game::WMU_STOP, 0, 0);
      window_->RunMessageLoop();
      game_.UseMainWindow(nullptr);
    } else {
      game_.StopGameThread();
    }
  }

  bool Started() const { return started_; }
  CRVGame& Game() { return game_; }
  // The client's own window; null for a headless client.
  SDL_Window* Window() const { return window_ ? window_->Handle() : nullptr; }
  VL3D::Game::CVLMainWindow* MainWindow() const { return window_.get(); }

  // Runs work on the game thread at the end of a frame and waits for it.
  void OnGameThread(const std::function<void(gfx::IDevice*)>& work) {
    std::atomic<bool> done{false};
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back([&](gfx::IDevice* device) {
        work(device);
        done = true;
      });
    }
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!done && std::chrono::steady_clock::now() < until) Pump();
    ASSERT_TRUE(done) << "the game thread ran no frame";
  }

  // Runs Lua in the UI's script state; the first result as text, or the error.
  std::string Lua(const std::string& chunk) {
    std::string out;
    OnGameThread([&](gfx::IDevice*) {
      lua_State* L = game_.PluginManager().ScriptState();
      const int top = lua_gettop(L);
      if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        out = std::string("error: ") + lua_tostring(L, -1);
      } else {
        out = lua_isnil(L, -1)       ? "nil"
              : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                     : (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
      }
      lua_settop(L, top);
    });
    return out;
  }

  // Asks the Lua question every frame until it answers `want`.
  bool LuaUntil(const std::string& chunk, const std::string& want, std::string* last = nullptr) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    std::string answer;
    while (std::chrono::steady_clock::now() < until) {
      answer = Lua(chunk);
      if (answer == want) return true;
      for (int i = 0; i < 5; ++i) Pump();
    }
    if (last) *last = answer;
    return false;
  }

 private:
  void Pump() {
    if (window_) {
      window_->PumpMessages(5);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  void RunTasks(gfx::IDevice* device) {
    std::vector<std::function<void(gfx::IDevice*)>> tasks;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task(device);
  }

  std::vector<std::string> args_;
  CRVGame game_;
  std::unique_ptr<VL3D::Game::CVLMainWindow> window_;
  bool started_ = false;
  std::mutex mutex_;
  std::vector<std::function<void(gfx::IDevice*)>> tasks_;
};

// The window a UI global names, when it lives and has the class tag
// (game thread only; see Client::OnGameThread).
template <typename Window>
Window* NamedControl(Client& client, const char* name, uint32_t tag) {
  CRVGame& game = client.Game();
  lua_State* L = game.PluginManager().ScriptState();
  lua_getglobal(L, name);
  void* window = nullptr;
  if (lua_istable(L, -1)) {
    lua_rawgeti(L, -1, 0);
    window = lua_touserdata(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  auto* wnd = static_cast<VL3D::UI::CVLWnd*>(window);
  if (wnd == nullptr || !game.PluginManager().UiHost().IsLive(wnd) || wnd->ClassTag() != tag) return nullptr;
  return static_cast<Window*>(wnd);
}

}  // namespace e2e
