// Subsystems that record every call the frame makes, in order, from any thread.
#pragma once
#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/frame/game_subsystems.h"

namespace VL3D::Game::Testing {

// Append-only record of call names. Every method takes the one mutex, so tests can read while the
// game's threads are still adding calls.
class CallLog {
 public:
  // Takes the string by value and moves it in, so a temporary built by a recorder is not copied
  // again.
  void Add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  // Returns a copy made under the lock, so the caller can inspect it while other threads keep
  // adding.
  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Position of the first call named `call`, or -1.
  int IndexOf(const std::string& call) const {
    std::lock_guard lock(mutex_);
    auto it = std::find(calls_.begin(), calls_.end(), call);
    return it == calls_.end() ? -1 : static_cast<int>(it - calls_.begin());
  }
  bool Has(const std::string& call) const { return IndexOf(call) >= 0; }
  // Counts whole-string matches, so a call logged with arguments, such as a window.post line, has
  // to be matched together with those arguments.
  int Count(const std::string& call) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
  }

 private:
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// The strings these recorders log are what the tests compare against, so changing one changes what
// every test must spell. createResult lets a test make Create fail.
struct RecordingWindow : IGameWindow {
  explicit RecordingWindow(CallLog& log) : log(log) {}
  HRESULT Create(CVLBaseGame&) override {
    log.Add("window.create");
    return createResult;
  }
  // Logs the message and wParam in decimal, ignores the third argument and always reports the post
  // as accepted.
  bool Post(uint32_t message, uintptr_t wParam, intptr_t) override {
    log.Add("window.post " + std::to_string(message) + " " + std::to_string(wParam));
    return true;
  }
  // The title comes before the text in the logged line.
  void ShowMessageBox(const char* text, const char* title) override {
    log.Add(std::string("window.messageBox ") + title + " " + text);
  }
  void Flash() override { log.Add("window.flash"); }
  void CentreWithSize(int32_t width, int32_t height) override {
    log.Add("window.centre " + std::to_string(width) + "x" + std::to_string(height));
  }
  CallLog& log;
  HRESULT createResult = S_OK;
};

// createResult lets a test make CreateDevice fail; CreateSprite always succeeds.
struct RecordingDevice : IGameDevice {
  explicit RecordingDevice(CallLog& log) : log(log) {}
  HRESULT CreateDevice(CVLBaseGame&) override {
    log.Add("device.create");
    return createResult;
  }
  HRESULT CreateSprite() override {
    log.Add("device.sprite");
    return S_OK;
  }
  void HideCursor() override { log.Add("device.hideCursor"); }
  bool PresentsImmediately() const override { return immediate; }
  void ReleaseSharedResources() override { log.Add("device.releaseShared"); }
  // Reports the stored size, which is 800x600 until ResizeAndRequestReset changes it, so later
  // queries see a resize.
  void GetWindowSize(int32_t& w, int32_t& h) const override {
    w = width;
    h = height;
  }
  void ResizeAndRequestReset(int32_t w, int32_t h) override {
    width = w;
    height = h;
    log.Add("device.resize " + std::to_string(w) + "x" + std::to_string(h));
  }
  CallLog& log;
  HRESULT createResult = S_OK;
  bool immediate = false;
  int32_t width = 800, height = 600;
};

struct RecordingInput : IGameInput {
  explicit RecordingInput(CallLog& log) : log(log) {}
  HRESULT Start(CVLBaseGame&) override {
    log.Add("input.start");
    return S_OK;
  }
  void Stop() override { log.Add("input.stop"); }
  void SetMouseEnabled(bool on) override { log.Add(on ? "input.mouse on" : "input.mouse off"); }
  void SetKeyboardEnabled(bool on) override { log.Add(on ? "input.keyboard on" : "input.keyboard off"); }
  void ReadKeyboard() override { log.Add("input.readKeyboard"); }
  void ReadMouse() override { log.Add("input.readMouse"); }
  CallLog& log;
};

struct RecordingUi : IGameUi {
  explicit RecordingUi(CallLog& log) : log(log) {}
  HRESULT Init(CVLBaseGame&) override {
    log.Add("ui.init");
    return S_OK;
  }
  void Shutdown() override { log.Add("ui.shutdown"); }
  void HandleMessage(const platform::ThreadMessage& m) override {
    log.Add("ui.message " + std::to_string(m.message));
  }
  void Tick(float) override { log.Add("ui.tick"); }
  // tookMouse and tookKeyboard are returned unchanged; tests set them to say the UI took that
  // input.
  bool TookMouse() const override { return tookMouse; }
  bool TookKeyboard() const override { return tookKeyboard; }
  void OnLostDevice() override { log.Add("ui.lost"); }
  void OnResetDevice() override { log.Add("ui.reset"); }
  // Logs without the size, so a test can only see that the root was resized.
  void ResizeRoot(int32_t w, int32_t h) override { log.Add("ui.resizeRoot"); }
  CallLog& log;
  bool tookMouse = false;
  bool tookKeyboard = false;
};

struct RecordingResources : IGameResources {
  explicit RecordingResources(CallLog& log) : log(log) {}
  void Tick(float) override { log.Add("resources.tick"); }
  void Release() override { log.Add("resources.release"); }
  void OnLostDevice() override { log.Add("resources.lost"); }
  void OnResetDevice() override { log.Add("resources.reset"); }
  CallLog& log;
};

struct RecordingAudio : IGameAudio {
  explicit RecordingAudio(CallLog& log) : log(log) {}
  HRESULT Start() override {
    log.Add("audio.start");
    return S_OK;
  }
  void Stop() override { log.Add("audio.stop"); }
  void PollMusic() override { log.Add("audio.poll"); }
  CallLog& log;
};

struct RecordingPhysics : IGamePhysics {
  explicit RecordingPhysics(CallLog& log) : log(log) {}
  HRESULT Start() override {
    log.Add("physics.start");
    return S_OK;
  }
  void Stop() override { log.Add("physics.stop"); }
  CallLog& log;
};

struct RecordingWebRender : IGameWebRender {
  explicit RecordingWebRender(CallLog& log) : log(log) {}
  HRESULT PrepareBuffer() override {
    log.Add("web.prepare");
    return prepareResult;
  }
  void RequestFrameIfDue() override { log.Add("web.due"); }
  void RequestFrame() override { log.Add("web.request"); }
  void CopyFrameToTexture(uintptr_t argument) override { log.Add("web.copy " + std::to_string(argument)); }
  // Logs the data, with " flag" added when flag is set, and answers with accept.
  bool ShowUserData(const std::string& data, bool flag, intptr_t) override {
    log.Add("web.show " + data + (flag ? " flag" : ""));
    return accept;
  }
  // Logged as web.hostWindow, not under the method's own name.
  void StartBrowserThread() override { log.Add("web.hostWindow"); }
  void Draw(uintptr_t argument) override { log.Add("web.draw " + std::to_string(argument)); }
  void QuitHostWindow() override { log.Add("web.quit"); }
  CallLog& log;
  // prepareResult and accept let a test make PrepareBuffer fail or ShowUserData refuse.
  HRESULT prepareResult = S_OK;
  bool accept = true;
};

struct RecordingPackages : IGamePackages {
  explicit RecordingPackages(CallLog& log) : log(log) {}
  void SetRoot(const char* root) override { log.Add(std::string("packages.root ") + root); }
  void CloseAll() override { log.Add("packages.closeAll"); }
  CallLog& log;
};

// Every subsystem, recording into one log.
struct RecordingSubsystems {
  // Declared first because members are built in declaration order, and every recorder below binds
  // a reference to log in its initialiser.
  CallLog log;
  RecordingWindow window{log};
  RecordingDevice device{log};
  RecordingInput input{log};
  RecordingUi ui{log};
  RecordingResources resources{log};
  RecordingAudio audio{log};
  RecordingPhysics physics{log};
  RecordingWebRender webRender{log};
  RecordingPackages packages{log};

  // Each slot points into this object and nothing is owned, so this object must outlive every use
  // of the returned set.
  GameSubsystems All() {
    GameSubsystems s;
    s.window = &window;
    s.device = &device;
    s.input = &input;
    s.ui = &ui;
    s.resources = &resources;
    s.audio = &audio;
    s.physics = &physics;
    s.webRender = &webRender;
    s.packages = &packages;
    return s;
  }
};

}  // namespace VL3D::Game::Testing
