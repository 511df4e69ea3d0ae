#include "client/logic/logic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "client/game/updater_start.h"
#include "client/home/home_controller.h"
#include "client/logic/file_replace.h"
#include "client/wire/packet_reader.h"
#include "engine/config/deploy_settings.h"
#include "engine/core/texts.h"
#include "engine/http/stop_reason_text.h"
#include "engine/script/host/script_events.h"
#include "platform/fs/engine_folders.h"
#include "platform/process/program_image.h"
#include "platform/process/spawn.h"

namespace VL3D::Game {
namespace {

CRVLogic* g_logic = nullptr;

// "OnAppUpdateEnd" is raised when a component's job has ended; scripts can
// only handle events that were created.
constexpr const char* kLogicEvents[] = {
    "OnConnected",         "OnConnectError",         "OnDisconnect",  "OnNetworkDelayUpdate",
    "OnStartLoadingScene", "OnLoadingPercentChange", "OnPickChange",  "OnAppUpdateMsg",
    "OnMouseOverFur",      "OnAllUILoaded",          "OnAppUpdateEnd"};

// The updater's own file name, for a folder that has none yet.
constexpr char kUpdaterFileName[] = "Wendrel";

// The new updater goes over the file that is started as the updater,
// whatever its letter case or ".exe", so no second copy sits beside it.
std::string UpdaterFileIn(const std::string& folder) {
  const std::string existing = platform::process::FindProgramFileInFolder(folder, kUpdaterProgramName);
  if (existing.empty()) return kUpdaterFileName;
  return existing.substr(existing.rfind('/') + 1);
}

// Makes each folder along an engine path below the program folder ("Cache",
// "Cache\1001"); existing ones are fine.
void CreateEngineFolders(const std::string& programFolder, const std::string& enginePath) {
  platform::fs::MakeEngineFolders(platform::fs::PathResolver(programFolder), enginePath);
}

}  // namespace

CRVLogic::CRVLogic(IScriptEvents& events, ILogicEnvironment& environment, platform::Clock& clock)
    : events_(events),
      environment_(environment),
      clock_(clock),
      router_(&login_, &im_, nullptr,
              [this](const uint8_t* packet, uint16_t length) { OnPingReply(packet, length); }) {
  // The client's start-up reports problems in the file; here a bad line
  // simply leaves its default.
  DeploySettings deploy = LoadDeploySettings(environment_.RootFolder(), nullptr);
  SetServer(deploy.communityHost.c_str(), deploy.communityPort);
  staticHost_ = deploy.staticHost;
  webHost_ = deploy.webHost;
  g_logic = this;
}

CRVLogic::~CRVLogic() {
  if (g_logic == this) g_logic = nullptr;
}

CRVLogic* CRVLogic::Instance() {
  return g_logic;
}

void CRVLogic::SetServer(const char* host, uint16_t port) {
  serverHost_ = host ? std::string(host).substr(0, kMaxServerHost) : std::string();
  serverPort_ = port;
}

void CRVLogic::AttachHomeController(CRVHSController& home) {
  home_ = &home;
  router_.SetHome(&home);
}

uint32_t CRVLogic::NowMs() const {
  int64_t frequency = clock_.Frequency();
  int64_t counter = clock_.Counter();
  if (frequency <= 0) return 0;
  // The system timer's milliseconds wrap at 32 bits, like the timer they stand for.
  return static_cast<uint32_t>(counter / frequency * 1000 + counter % frequency * 1000 / frequency);
}

void CRVLogic::Start() {
  g_logic = this;
  login_.Start(*this, commandLine_);
  im_.Start(*this);
  if (home_) home_->Start(*this);
  ping_.Start(NowMs());
  for (const char* name : kLogicEvents) events_.CreateEventTable(name);
  environment_.RegisterGameScriptInterface();
  environment_.LoadSavedTables("Cache");
  environment_.LoadPlugin("Content\\vluisys\\lg\\Login");
  environment_.SetLogicInput(true);
  SocketClientStartup();
}

void CRVLogic::Stop() {
  SocketClientClose(socket_);
  ResetControllers();
}

void CRVLogic::UpdateNetwork(float frameTime) {
  if (connectionState_ == kIdle) return;
  if (login_.LoginState() == CRVLoginController::kLoggedIn && ping_.Tick(frameTime)) SendPing();
  SocketClientPoll(socket_);
}

void CRVLogic::UpdateScene(float frameTime) {
  // Nothing here: the game owns the home scene and steps it right after this
  // slot (CRVGame::Update).
}

void CRVLogic::Connect() {
  if (connectionState_ != kIdle) return;
  connectionState_ = kConnecting;
  if (Failed(SocketClientConnect(socket_, serverHost_.c_str(), serverPort_, this))) {
    // No attempt was started (no host or port, or no thread): report it as
    // a failed attempt so the state does not stay at "connecting".
    OnConnectError();
  }
}

HRESULT CRVLogic::Send(const void* packet, uint32_t length) {
  if (connectionState_ != kConnected || !login_.AuthReceived()) return E_UNEXPECTED;
  SocketClientSend(socket_, packet, length);
  return S_OK;
}

void CRVLogic::SendPing() {
  auto packet = ping_.MakePing(NowMs());
  Send(packet.data(), static_cast<uint32_t>(packet.size()));
}

void CRVLogic::OnPingReply(const uint8_t* packet, uint16_t length) {
  // The router hands on replies of at least 8 bytes only.
  int delay = ping_.OnReply(Wire::PacketReader(packet, length).F32(4), NowMs());
  events_.RaiseEvent("OnNetworkDelayUpdate", "%d", delay);
}

void CRVLogic::OnReceive(const uint8_t* packet, uint16_t length) {
  router_.Route(packet, length);
}

void CRVLogic::OnConnected() {
  connectionState_ = kConnected;
  events_.RaiseEvent("OnConnected");
}

void CRVLogic::OnConnectError() {
  connectionState_ = kIdle;
  login_.ClearLoginState();
  im_.ClearImState();
  events_.RaiseEvent("OnConnectError");
}

void CRVLogic::OnKeyboardEvent(const KeyStates& keys, uint32_t keyCode, bool pressed, uint32_t timeStamp,
                               uint32_t sequence) {
  if (connectionState_ == kIdle) return;
  // A home that is not drawn takes no key presses (the user cannot see where
  // the avatar would go); releases still pass, so nothing keeps running.
  if (pressed && homeShown_ && !homeShown_()) return;
  if (home_) home_->OnKeyboard(keyCode, pressed);
  if (sceneInput_) sceneInput_->OnKeyboardEvent(keys, keyCode, pressed, timeStamp, sequence);
}

void CRVLogic::OnMouseEvent(const ButtonStates& buttons, MouseEventKind kind, int32_t data, int32_t x,
                            int32_t y, uint32_t timeStamp, uint32_t sequence) {
  if (connectionState_ == kIdle) return;
  if (sceneInput_) sceneInput_->OnMouseEvent(buttons, kind, data, x, y, timeStamp, sequence);
}

int32_t CRVLogic::UseTeleporter(uint32_t objectId) {
  return home_ != nullptr && home_->UseTeleporter(objectId) ? 0 : -1;
}

void CRVLogic::OnDisconnect() {
  connectionState_ = kIdle;
  if (login_.LoginState() == CRVLoginController::kLoggedIn && !userCacheFolder_.empty()) {
    events_.RaiseEvent("OnLogout");
    CreateEngineFolders(environment_.RootFolder(), userCacheFolder_);
    environment_.SaveSavedTables(userCacheFolder_);
  }
  events_.RaiseEvent("OnDisconnect");
  ResetControllers();
}

void CRVLogic::Reset() {
  SocketClientClose(socket_);
  connectionState_ = kIdle;
  ResetControllers();
}

void CRVLogic::ResetControllers() {
  login_.Reset();
  im_.Reset();
  if (home_) home_->Reset();
}

void CRVLogic::DownloadUpdater() {
  char url[512];
  std::snprintf(url, sizeof url, "http://%s/rvmain/Wendrel.exe?v=%d", staticHost_.c_str(),
                static_cast<int>(std::time(nullptr)));
  std::string body;
  int32_t status = 0;
  platform::http::TransferStop stop = platform::http::TransferStop::kNone;
  HRESULT hr = environment_.HttpGet(url, false, updaterDownloadBounds_, body, status, stop);
  // Only a 200 answer is the whole program (a 206 is a part of it).
  bool fetched = Succeeded(hr) && status == 200;
  char text[128];
  if (!fetched) {
    // A download cut off by a bound names the bound: its status (200, as a
    // rule) says nothing of why it failed.
    if (const char* reason = HTTP::StopReasonText(stop)) {
      std::snprintf(text, sizeof text, Texts::kWendrelDownloadStoppedFormat, reason);
    } else {
      std::snprintf(text, sizeof text, Texts::kWendrelDownloadFailedFormat, static_cast<int>(status));
    }
    environment_.ShowMessage(text, Texts::kError);
  } else if (!body.empty() && !platform::process::IsWholeProgramImage(body)) {
    // A proxy's page or a program cut short under a wrong length is a 200
    // answer too; written over the updater it would leave none that runs.
    fetched = false;
    std::snprintf(text, sizeof text, Texts::kWendrelDownloadStoppedFormat, Texts::kDownloadNotAProgram);
    environment_.ShowMessage(text, Texts::kError);
  }
  // Only a whole, non-empty program replaces the one on disk.
  if (!fetched || body.empty() ||
      !ReplaceFile(environment_.RootFolder(), UpdaterFileIn(environment_.RootFolder()), body, true)) {
    environment_.ShowMessage(Texts::kWendrelReplaceFailed, Texts::kError);
  }
}

void CRVLogic::LoadMainUI(const std::vector<uint32_t>& appIds) {
  if (mainUILoaded_) return;
  mainUILoaded_ = true;
  environment_.RunPostLoginStep();
  im_.Login(login_.LoginOption());
  if (login_.LoginState() == CRVLoginController::kLoggedIn) {
    std::string root = environment_.RootFolder();
    CreateEngineFolders(root, "Cache");
    environment_.LoadSavedTables("Cache");
    userCacheFolder_ = "Cache\\" + std::to_string(login_.UserId());
    CreateEngineFolders(root, userCacheFolder_);
    environment_.LoadSavedTables(userCacheFolder_);
  }
  environment_.LoadPlugin("Content\\vluisys\\main\\rv_main");
  // The application ids go to the main UI's components once those exist.
  (void)appIds;
  int screenWidth = 0, screenHeight = 0;
  environment_.ScreenSize(screenWidth, screenHeight);
  environment_.SetMainWindowSize(screenWidth < 1200 ? 1018 : 1180, screenHeight < 769 ? 720 : 740, 1018, 720);
  events_.RaiseEvent("OnAllUILoaded");
}

void CRVLogic::InputOff() {
  inputOn_ = false;
  environment_.SetLogicInput(false);
}

void CRVLogic::InputOn() {
  inputOn_ = true;
  environment_.SetLogicInput(true);
}

bool CRVLogic::ComponentBusy(uint32_t componentId) const {
  return std::any_of(busyComponents_.begin(), busyComponents_.end(),
                     [componentId](const BusyComponent& busy) { return busy.id == componentId; });
}

void CRVLogic::MarkComponentBusy(uint32_t componentId, std::string wordBefore) {
  if (!ComponentBusy(componentId)) busyComponents_.push_back({componentId, std::move(wordBefore)});
}

void CRVLogic::ComponentDone(uint32_t componentId) {
  std::erase_if(busyComponents_, [componentId](const BusyComponent& busy) { return busy.id == componentId; });
}

HRESULT CRVLogic::LoadComponent(int32_t componentId) {
  if (componentId < 1) return E_FAIL;
  // Nothing is loaded inside another plug-in's load: nothing done, no failure.
  if (environment_.PluginManagerBusy()) return S_FALSE;
  if (ComponentBusy(static_cast<uint32_t>(componentId))) return E_UNEXPECTED;
  environment_.LoadComponentPlugin(static_cast<uint32_t>(componentId));
  return S_OK;
}

std::string CRVLogic::ComponentStateText(int32_t componentId) {
  constexpr size_t kMaxStateText = 63;
  if (componentId < 1) return "error";
  const uint32_t id = static_cast<uint32_t>(componentId);
  // A busy component's package is being replaced: probing it would mount
  // the old file again, and the client would keep reading it after the job.
  for (const BusyComponent& busy : busyComponents_) {
    if (busy.id == id) return busy.wordBefore;
  }
  std::string word;
  if (!environment_.ComponentPluginState(id, word)) return "not_install";
  if (word.size() > kMaxStateText) word.resize(kMaxStateText);
  return word;
}

void CRVLogic::RequestComponentDownload(uint32_t componentId) {
  if (ComponentBusy(componentId)) return;
  std::string wordBefore = ComponentStateText(static_cast<int32_t>(componentId));
  // A job that was not posted never ends, so its id would stay busy for good.
  if (!environment_.RequestComponentDownload(componentId)) return;
  environment_.UnmountPackage("com\\" + std::to_string(componentId) + ".vlp");
  MarkComponentBusy(componentId, std::move(wordBefore));
}

void CRVLogic::RequestComponentUpdate(uint32_t componentId) {
  if (ComponentBusy(componentId)) return;
  std::string wordBefore = ComponentStateText(static_cast<int32_t>(componentId));
  if (!environment_.RequestComponentUpdate(componentId)) return;
  environment_.UnmountPackage("com\\" + std::to_string(componentId) + ".vlp");
  MarkComponentBusy(componentId, std::move(wordBefore));
}

}  // namespace VL3D::Game
