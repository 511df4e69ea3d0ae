#include "client/game/rv_game.h"

#include <cstdio>
#include <string>
#include <vector>

#include "client/game/updater_start.h"
#include "client/game/version_file.h"
#include "engine/config/deploy_settings.h"
#include "engine/core/texts.h"
#include "engine/file/mounted_packages.h"
#include "engine/http/user_agent.h"
#include "platform/fs/path_resolver.h"
#include "platform/text/codepage.h"

namespace VL3D::Game {

const FontSettings CRVGame::kDefaultFont = {Texts::kDefaultFontName, 12, 400};

namespace {

constexpr char kMainPackageName[] = "Content.vlp";

// The program folder as a real path with a trailing '/'.
std::string RealProgramFolder() {
  std::string folder = platform::fs::ProgramFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

CRVGame::CRVGame(platform::Clock& clock)
    : CVLBaseGame(clock),
      environment_(*this),
      logic_(pluginManager_, environment_, clock),
      components_(*this, clock) {
  componentState_ = 0;
  HTTP::HttpSetUserAgent(HTTP::kClientUserAgent);
  SetPhysicsEnabled(true);
  startUpdater_.store(false, std::memory_order_relaxed);
  resizable_ = false;
  Subsystems().packages = &packages_;
  // Scripts are read the way every engine file is: packages first, then disk.
  pluginManager_.SetScriptFileReader([this](const char* path, std::string& bytes) {
    FileBuffer buffer;
    // The file layer answers 0 or a failure (a result code or an error number).
    if (ReadFileFromPackageOrDisk(packages_.List(), true, path, buffer) != 0) return E_FAIL;
    bytes.assign(buffer.view());
    return S_OK;
  });
}

CRVGame::~CRVGame() {
  // The game thread calls this object's operations: it ends before they go.
  StopGameThread();
}

void CRVGame::ShowMessage(const char* text, const char* title) {
  std::fprintf(stderr, "%s: %s\n", platform::text::GbkToUtf8(title ? title : "").c_str(),
               platform::text::GbkToUtf8(text ? text : "").c_str());
  if (Subsystems().window != nullptr) Subsystems().window->ShowMessageBox(text, title);
}

void CRVGame::ReportError(const char* text, const char* title) {
  ShowMessage(text, title);
}

// Main thread, before the window exists.
HRESULT CRVGame::InitData() {
  windowWidth_ = minWindowWidth_ = kLoginWindowWidth;
  windowHeight_ = minWindowHeight_ = kLoginWindowHeight;
  fullScreen_ = false;
  // Place: the device holder takes these sizes once it is wired.
  LoadDeployment();

  VersionPair pair;
  if (Failed(ReadClientVersionFile(kClientVersionFileName, pair))) {
    ShowMessage(Texts::kVersionCheckFailed, Texts::kError);
    return E_FAIL;
  }
  logic_.SetClientVersionPair(pair);
  // The packages' root is the program folder from the start; the frame sets
  // the same root again once it has taken the folder.
  MountedPackagesSetRoot(packages_.List(), platform::text::Utf8ToGbk(RealProgramFolder()));
  // Without the main package reads fall back to the disk: not reported.
  OpenPackageByName(kMainPackageName, packages_.List());
  return S_OK;
}

void CRVGame::LoadDeployment() {
  std::vector<std::string> problems;
  const DeploySettings deploy = LoadDeploySettings(RealProgramFolder(), &problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "deploy.ini: %s\n", problem.c_str());
  logic_.SetServer(deploy.communityHost.c_str(), deploy.communityPort);
  logic_.SetStaticServerHost(deploy.staticHost);
  components_.Configure(RealProgramFolder(), deploy.staticHost);
}

void CRVGame::OnPreStart() {
  InitCamera();
}

void CRVGame::InitCamera() {
  SetLogic(&logic_);
  std::vector<std::string> args;
  const PtrArray& arguments = Arguments();
  for (int32_t i = 0; i < arguments.count; ++i) args.emplace_back(arguments.At<char>(i));
  logic_.SetCommandLine(std::move(args));
  cameraFar_ = kCameraFarDistance;
  // Place: the camera takes the far distance and its word 0 once it exists.
}

HRESULT CRVGame::OnInit() {
  // Place: the scene script state starts here and runs "Content\objlib\run.lua".
  // Place: the render manager creates kDefaultFont here.
  LoadCursors();
  return S_OK;
}

void CRVGame::LoadCursors() {
  cursors_ = ClientCursorTable();
  cursorsLoaded_ = true;
  // Place: the main window shows the cursor of the UI's current type.
}

void CRVGame::Update(float frameTime) {
  logic_.SceneStep(frameTime);
  crashUserId_.store(static_cast<int32_t>(logic_.CurrentUserId()), std::memory_order_relaxed);
  if (framesRun_.fetch_add(1, std::memory_order_acq_rel) == 0 && onFirstFrame_) onFirstFrame_();
}

void CRVGame::Render(float frameTime) {
  // Place: with a device, the frame is drawn in this order: device loss and
  // requested resets; a lost device rests 50 ms; clear to 0xFF000000 and
  // depth 1.0, begin the scene, cull counter-clockwise faces; the camera's
  // transforms and the home scene's pass; the UI and the render manager's
  // sprites; overlays and the offscreen controls; end the sprite batch and
  // the scene and present. Without one there is nothing to draw.
  CVLBaseGame::Render(frameTime);
}

void CRVGame::SetRenderStates() {
  // Place: z-buffer, multisampling and lighting on, z compare "less", z
  // writes on, normal normalisation off, Gouraud shading, once the device
  // holder is wired.
}

void CRVGame::OnLostDevice() {
  CVLBaseGame::OnLostDevice();
  // Place: the scene manager's device-lost operation.
}

void CRVGame::OnResetDevice() {
  CVLBaseGame::OnResetDevice();
  // Place: the camera's aspect ratio from the back buffer; the scene
  // manager's reset operation.
}

HRESULT CRVGame::GetUserData(const char* kind, const char* key, std::string* data) {
  // Place: the scene scripts' "GetUserData" answers here.
  return CVLBaseGame::GetUserData(kind, key, data);
}

void CRVGame::HandleThreadMessage(const platform::ThreadMessage& message) {
  CVLBaseGame::HandleThreadMessage(message);
  components_.HandleThreadMessage(message, logic_.Events(), logic_);
}

void CRVGame::OnShutdown() {
  StartUpdater();
}

void CRVGame::StartUpdater() {
  if (!StartUpdaterFlag()) return;
  // A failure to start it is not reported: the client is ending anyway.
  StartUpdaterProgram(RealProgramFolder());
}

}  // namespace VL3D::Game
