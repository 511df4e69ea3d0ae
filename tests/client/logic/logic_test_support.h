// A recording environment and events for the logic object's tests; both
// append to one shared sequence so the order of what happened can be checked.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "client/logic/logic_environment.h"
#include "tests/support/recording_events.h"

namespace orv_test {

class SequencedEvents : public RecordingEvents {
 public:
  explicit SequencedEvents(std::vector<std::string>& sequence) : sequence_(sequence) {}
  std::function<void(const std::string&)> onRaise;
  void RaiseEventV(const char* name, const char* format, va_list args) override {
    RecordingEvents::RaiseEventV(name, format, args);
    sequence_.push_back(std::string("event:") + name);
    if (onRaise) onRaise(name);
  }
  // The arguments of the last raise of that event, or none.
  std::vector<std::string> LastArgs(const std::string& name) const {
    for (auto it = raised.rbegin(); it != raised.rend(); ++it) {
      if (it->name == name) return it->args;
    }
    return {};
  }

 private:
  std::vector<std::string>& sequence_;
};

class RecordingEnvironment : public VL3D::Game::ILogicEnvironment {
 public:
  explicit RecordingEnvironment(std::vector<std::string>& sequence) : sequence_(sequence) {}
  std::string root = "/nonexistent/";
  HRESULT httpResult = S_OK;
  int32_t httpStatus = 200;
  std::string httpBody;
  std::vector<std::string> urls;
  int screenWidth = 1280, screenHeight = 768;
  bool pluginManagerBusy = false;
  // Downloads go to the engine's HTTP client instead of the canned answer.
  bool realHttp = false;

  void ShowMessage(const char* text, const char* caption) override {
    sequence_.push_back(std::string("message:") + text + "|" + caption);
  }
  void CloseClient() override { sequence_.push_back("close"); }
  void SetStartUpdaterAtExit() override { sequence_.push_back("updater-flag"); }
  HRESULT HttpGet(const std::string& url, bool allowCache, const VL3D::Game::DownloadBounds& bounds,
                  std::string& body, int32_t& status, platform::http::TransferStop& stop) override {
    urls.push_back(url + (allowCache ? " cache" : " no-cache"));
    if (realHttp) return ILogicEnvironment::HttpGet(url, allowCache, bounds, body, status, stop);
    body = httpBody;
    status = httpStatus;
    return httpResult;
  }
  std::string RootFolder() const override { return root; }
  void LoadSavedTables(const std::string& folder) override { sequence_.push_back("load:" + folder); }
  void SaveSavedTables(const std::string& folder) override { sequence_.push_back("save:" + folder); }
  void LoadPlugin(const char* path) override { sequence_.push_back(std::string("plugin:") + path); }
  void RunPostLoginStep() override { sequence_.push_back("post-login"); }
  void ScreenSize(int& w, int& h) const override {
    w = screenWidth;
    h = screenHeight;
  }
  void SetMainWindowSize(int w, int h, int minW, int minH) override {
    sequence_.push_back("window:" + std::to_string(w) + "x" + std::to_string(h) + " min " +
                        std::to_string(minW) + "x" + std::to_string(minH));
  }
  bool PluginManagerBusy() const override { return pluginManagerBusy; }
  bool LoadComponentPlugin(uint32_t id) override {
    sequence_.push_back("component:" + std::to_string(id));
    return true;
  }
  bool RequestComponentDownload(uint32_t id) override {
    sequence_.push_back("download:" + std::to_string(id));
    return true;
  }
  bool RequestComponentUpdate(uint32_t id) override {
    sequence_.push_back("update:" + std::to_string(id));
    return true;
  }
  void UnmountPackage(const std::string& path) override { sequence_.push_back("unmount:" + path); }

 private:
  std::vector<std::string>& sequence_;
};

}  // namespace orv_test
