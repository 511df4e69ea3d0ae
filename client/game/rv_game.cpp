#include "client/game/rv_game.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "client/game/program_cursors.h"
#include "client/game/updater_start.h"
#include "client/game/version_file.h"
#include "client/scene/scene_script_functions.h"
#include "engine/audio/stream_opener.h"
#include "engine/config/deploy_settings.h"
#include "engine/core/texts.h"
#include "engine/file/mounted_packages.h"
#include "engine/http/user_agent.h"
#include "engine/image/image_job.h"
#include "engine/model/qmx_model.h"
#include "engine/model/render_presets.h"
#include "engine/resource/texture/texture.h"
#include "engine/script/host/layout_host.h"
#include "engine/script/host/script_file_reader.h"
#include "engine/window/main_window.h"
#include "platform/crash/thread_stack.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/render_states.h"
#include "platform/text/codepage.h"
#include "platform/web/offscreen_web_view.h"

namespace VL3D::Game {

const FontSettings CRVGame::kDefaultFont = {Texts::kDefaultFontName, 12, 400};

namespace {

constexpr char kMainPackageName[] = "Content.vlp";
// The style sheets' look for the avatars' name labels, when they give one.
constexpr char kAvatarLabelStyle[] = "AvatarLabelStyle";

// A lost device is not drawn to; the frame rests instead.
constexpr int kLostDeviceSleepMs = 50;
constexpr platform::gfx::Color kClearColour = 0xFF000000;

// Render states and values in the device's numbering.
constexpr uint32_t kRsNormalizeNormals = 143;
constexpr uint32_t kRsMultiSampleAntialias = 161;
constexpr uint32_t kZBufferOn = 1;
constexpr uint32_t kCompareLess = 2;
constexpr uint32_t kShadeGouraud = 2;
constexpr uint32_t kCullCounterClockwise = 3;

platform::gfx::Matrix ToDeviceMatrix(const Matrix& m) {
  platform::gfx::Matrix out;
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

}  // namespace

CRVGame::CRVGame(platform::Clock& clock)
    : CVLBaseGame(clock),
      webRender_(webHost_, [] { return platform::web::OffscreenWebView::Create(); }),
      audio_(
          [this] { return platform::audio::CreateSdlAudioSystem(MakeEngineStreamOpener(packages_.List())); }),
      environment_(*this),
      logic_(pluginManager_, environment_, clock),
      components_(*this, clock) {
  HTTP::HttpSetUserAgent(HTTP::kClientUserAgent);
  SetPhysicsEnabled(true);
  logic_.AttachHomeController(home_);
  logic_.AttachHomeEditor(&homeEditor_);
  logic_.AttachHomeView(&homeView_);
  // Videos open in the web view (pages of http and https only).
  homeView_.SetWebHooks(
      [this](const std::string& url, bool autoInput) {
        if (Failed(webRender_.OpenUserPage(url.c_str(), autoInput, true))) return false;
        webRender_.StartDrawing();
        return true;
      },
      [this](bool toPlayer, uint32_t message, uint32_t flags, int32_t x, int32_t y) {
        const intptr_t position =
            static_cast<intptr_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFFu));
        if (toPlayer)
          webRender_.PostToFlashWindow(message, flags, position);
        else
          webRender_.PostToBrowserWindow(message, flags, position);
      });
  homeScene_.SetCamera(&scene_.Camera());
  scene_.SetClickTarget(&homeClicks_);
  logic_.SetSceneInput(&sceneInput_);
  logic_.SetHomeShown([this] { return scene_.RenderHome(); });
  sceneInput_.mouseOverUi = [this](int32_t x, int32_t y) { return pluginManager_.MouseOverUiAt(x, y); };
  scene_.windowActivations = [this] { return input_.MouseReacquisitions(); };
  // A piece picked up to be moved is held where the pointer is: the pointer
  // is put on it, so it does not jump to wherever the pointer was.
  scene_.setCursor = [this](int32_t x, int32_t y) {
    if (mainWindow_ != nullptr) mainWindow_->MovePointer(x, y);
  };
  if (auto* local = dynamic_cast<CRVHomeAvatar*>(home_.LocalAvatar()))
    local->Player().SetDispatcher(&movementDispatcher_);
  Subsystems().packages = &packages_;
  Subsystems().resources = &resourcesSlot_;
  resources_.SetTextureFactory(
      [this](int32_t mipLevels) { return CVLTexture::Create(&textureEnvironment_, mipLevels); });
  // Models make their buffers on the game thread, with the device of the moment.
  resources_.SetModelFactory([this]() -> CVLResourceBase* {
    return new (std::nothrow) Qmx::CVLQmxModel([this] { return graphic_.Device(); });
  });
  Subsystems().ui = &uiSlot_;
  audio_.SetEvents(&pluginManager_);
  Subsystems().audio = &audioSlot_;
  Subsystems().runImageJob = &RunImageJobRecord;
  Subsystems().webRender = &webRender_;
  textureEnvironment_.SetPageSource(&webPages_);
  pluginManager_.SetUiDrawing(&uiPainter_, &uiResources_);
  pluginManager_.SetRequestServices(&scriptRequests_);
  pluginManager_.SetClientServices(&scriptClient_);
  pluginManager_.SetPackageMounter(
      [this](const char* name) { return MountPluginPackage(packages_.List(), name); });
  // Scripts, layouts and modules are read the way every engine file is:
  // packages first, then disk; one too large to parse is refused unread.
  ScriptFileReader reader = MakeBoundedScriptReader(packages_.List());
  pluginManager_.SetScriptFileReader(reader);
  pluginManager_.SetLayoutLoader(MakePluginLayoutLoader(pluginManager_, reader));
}

CRVGame::~CRVGame() {
  // The game thread calls this object's operations: it ends before they go.
  StopGameThread();
}

void CRVGame::UseMainWindow(CVLMainWindow* window) {
  GameSubsystems& slots = Subsystems();
  mainWindow_ = window;
  if (window == nullptr) {
    slots.window = nullptr;
    slots.device = nullptr;
    slots.input = nullptr;
    deviceSlot_.reset();
    inputSlot_.reset();
    return;
  }
  // The login window keeps its size: no resizing borders.
  window->HitTestLayout().SetResizable(false);
  deviceSlot_ = std::make_unique<CVLGameDevice>(graphic_, window, &renderManager_);
  inputSlot_ = std::make_unique<CVLGameInput>(input_, inputFeed_);
  slots.window = window;
  slots.device = deviceSlot_.get();
  slots.input = inputSlot_.get();
}

void CRVGame::ShowMessage(const char* text, const char* title) {
  if (Subsystems().window != nullptr) {
    // Falls back to standard error when no box can be shown.
    Subsystems().window->ShowMessageBox(text, title);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", platform::text::GbkToUtf8(title ? title : "").c_str(),
               platform::text::GbkToUtf8(text ? text : "").c_str());
}

bool CRVGame::UsableScreenSize(int32_t& width, int32_t& height) {
  return mainWindow_ != nullptr && mainWindow_->UsableScreenSize(width, height);
}

void CRVGame::ReportError(const char* text, const char* title) {
  ShowMessage(text, title);
}

bool CRVGame::CreateThread(std::function<void()> body, std::thread& thread) {
  return CVLBaseGame::CreateThread(
      [body = std::move(body)] {
        platform::crash::UseAlternateStackOnThisThread();
        body();
        // SDL keeps per-thread records (the last error text) that only this
        // frees; without it every thread that met an SDL error leaves them.
        SDL_TLSCleanup();
      },
      thread);
}

// Main thread, before the window exists.
HRESULT CRVGame::InitData() {
  // The window is made at the login size, also its smallest; the device's
  // back buffer follows it.
  const Size loginSize{kLoginWindowWidth, kLoginWindowHeight};
  graphic_.SetWindowSize(loginSize);
  graphic_.settings.minWindowSize = loginSize;
  graphic_.settings.fullScreen = false;
  LoadDeployment();

  VersionPair pair;
  if (Failed(ReadClientVersionFile(kClientVersionFileName, pair))) {
    ShowMessage(Texts::kVersionCheckFailed, Texts::kError);
    return E_FAIL;
  }
  logic_.SetClientVersionPair(pair);
  // The packages' root is the program folder from the start; the frame sets
  // the same root again once it has taken the folder.
  MountedPackagesSetRoot(packages_.List(), environment_.RootFolder());
  pluginManager_.SetProgramFolder(environment_.RootFolder());
  uiResources_.SetProgramFolder(environment_.RootFolder());
  // Without the main package reads fall back to the disk: not reported.
  OpenPackageByName(kMainPackageName, packages_.List());
  return S_OK;
}

void CRVGame::LoadDeployment() {
  const std::string folder = environment_.RootFolder();
  std::vector<std::string> problems;
  const DeploySettings deploy = LoadDeploySettings(folder, &problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "deploy.ini: %s\n", problem.c_str());
  logic_.SetServer(deploy.communityHost.c_str(), deploy.communityPort);
  logic_.SetStaticServerHost(deploy.staticHost);
  logic_.SetWebServerHost(deploy.webHost);
  components_.Configure(folder, deploy.staticHost);
}

// Without a display (SDL's offscreen driver) no retrace paces the frames: the
// device presents at once, and the frame loop then holds the game at 50
// frames a second instead of spinning.
void CRVGame::OnPreDevice() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "offscreen") == 0) {
    graphic_.settings.presentationInterval = platform::gfx::kPresentIntervalImmediate;
  }
}

void CRVGame::ResizeMainWindow(int32_t width, int32_t height, int32_t minWidth, int32_t minHeight) {
  if (width <= 0 || height <= 0 || minWidth < 0 || minHeight < 0) return;
  graphic_.settings.minWindowSize = Size{static_cast<uint32_t>(minWidth), static_cast<uint32_t>(minHeight)};
  SetWindowSize(width, height);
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
  scene_.Camera().zFar = kCameraFarDistance;
}

HRESULT CRVGame::OnInit() {
  // The game's rules: "Content\objlib\run.lua" in the scene's own state,
  // read like every script. A failure there leaves the rules at their defaults.
  // Scene scripts build the scene's environment through its functions.
  sceneScript_.Open(MakeBoundedScriptReader(packages_.List()), SceneScriptFunctions(), &scene_);
  defaultFont_ = renderManager_.GetSpriteFont(kDefaultFont.name, kDefaultFont.size,
                                              static_cast<uint32_t>(kDefaultFont.weight), 0);
  LoadCursors();
  SetRenderStates();
  FitSceneView();
  return S_OK;
}

void CRVGame::LoadCursors() {
  cursors_ = ClientCursorTable();
  cursorsLoaded_ = true;
  if (mainWindow_ == nullptr) return;
  // A cursor the window cannot make (none offscreen) shows none.
  for (int type = 0; type < kCursorTypeCount; ++type) {
    SDL_SystemCursor cursor;
    CursorPicture picture;
    const CursorShape shape = CursorForType(cursors_, type);
    if (SystemCursorFor(shape, cursor)) {
      mainWindow_->LoadSystemCursor(type, cursor);
    } else if (ProgramCursorPicture(shape, picture)) {
      mainWindow_->LoadColorCursor(type, picture.argb.data(), picture.width, picture.height, picture.hotX,
                                   picture.hotY);
    }
  }
}

void CRVGame::Update(float frameTime) {
  logic_.SceneStep(frameTime);
  gameClock_ += frameTime;
  scene_.Step(frameTime);
  crashUserId_.store(static_cast<int32_t>(logic_.CurrentUserId()), std::memory_order_relaxed);
  if (framesRun_.fetch_add(1, std::memory_order_acq_rel) == 0 && onFirstFrame_) onFirstFrame_();
}

void CRVGame::Render(float frameTime) {
  if (Subsystems().device == nullptr || graphic_.Device() == nullptr) {
    CVLBaseGame::Render(frameTime);  // headless: nothing to draw
    if (frameHook_) frameHook_(nullptr);
    return;
  }
  graphic_.HandleDeviceLoss();
  platform::gfx::IDevice* device = graphic_.Device();
  if (device == nullptr || graphic_.DeviceState() != S_OK) {
    Clock().SleepMs(kLostDeviceSleepMs);
    return;
  }
  DrawFrame(*device, frameTime);
}

void CRVGame::DrawFrame(platform::gfx::IDevice& device, float frameTime) {
  device.Clear(0, nullptr, platform::gfx::kClearTarget | platform::gfx::kClearZBuffer, kClearColour, 1.0f, 0);
  device.BeginScene();
  device.SetRenderState(platform::gfx::kRsCullMode, kCullCounterClockwise);
  DrawHome(device, frameTime);
  renderManager_.BeginSprites();
  // The scene's overlay, the avatars' name labels and chat lines, goes over
  // the home and under the UI: a label never hides a panel or its text.
  if (scene_.RenderHome()) {
    LabelDrawContext labels{&uiPainter_, &uiResources_, pluginManager_.FindControlByName(kAvatarLabelStyle)};
    home_.DrawLabels(&labels, 0);
  }
  pluginManager_.RenderUI(frameTime);
  renderManager_.FlushSprites();
  pluginManager_.RenderOffscreenControls(frameTime);
  renderManager_.EndSprites();
  device.EndScene();
  if (frameHook_) frameHook_(&device);
  if (device.Present() == platform::gfx::kDeviceLost) graphic_.OnLostDevice();
}

void CRVGame::DrawHome(platform::gfx::IDevice& device, float frameTime) {
  if (!scene_.RenderHome()) return;
  device.SetTransform(platform::gfx::kTsProjection, ToDeviceMatrix(scene_.Camera().Projection()));
  device.SetTransform(platform::gfx::kTsView, ToDeviceMatrix(scene_.Camera().View()));
  scene_.DrawScene(device, frameTime);
}

void CRVGame::FitSceneView() {
  platform::gfx::IDevice* device = graphic_.Device();
  if (device != nullptr) {
    const platform::gfx::PresentParameters& p = device->GetPresentParameters();
    scene_.InitView(static_cast<int32_t>(p.backBufferWidth), static_cast<int32_t>(p.backBufferHeight));
    scene_.ResetPickSurfaces(*device);
    scene_.Camera().zFar = kCameraFarDistance;
  }
  scene_.filtersA = graphic_.FilterPresetA();
  scene_.filtersB = graphic_.FilterPresetB();
}

void CRVGame::SetRenderStates() {
  namespace gfx = platform::gfx;
  graphic_.SetRenderState(gfx::kRsZEnable, kZBufferOn);
  graphic_.SetRenderState(kRsMultiSampleAntialias, 1);
  graphic_.SetRenderState(gfx::kRsLighting, 1);
  graphic_.SetRenderState(gfx::kRsZFunc, kCompareLess);
  graphic_.SetRenderState(gfx::kRsZWriteEnable, 1);
  graphic_.SetRenderState(kRsNormalizeNormals, 0);
  graphic_.SetRenderState(gfx::kRsShadeMode, kShadeGouraud);
  renderManager_.ForgetTransform();
}

void CRVGame::OnLostDevice() {
  CVLBaseGame::OnLostDevice();
  scene_.ReleasePickSurfaces();
  // The effects' shared quads are dynamic buffers of this device: they go
  // with it and are made again on the next draw.
  Qmx::ReleaseSharedQuadBuffers();
}

void CRVGame::OnResetDevice() {
  CVLBaseGame::OnResetDevice();
  // A reset device starts from its default states.
  SetRenderStates();
  FitSceneView();
}

HRESULT CRVGame::GetUserData(const char* kind, const char* key, std::string* data) {
  if (std::optional<std::string> answer = bridge_.GetUserData(kind, key)) {
    if (data != nullptr) *data = std::move(*answer);
    return S_OK;
  }
  return CVLBaseGame::GetUserData(kind, key, data);
}

void CRVGame::HandleThreadMessage(const platform::ThreadMessage& message) {
  CVLBaseGame::HandleThreadMessage(message);
  components_.HandleThreadMessage(message, logic_);
}

void CRVGame::OnExit() {
  scene_.ReleasePickSurfaces();  // on the game thread, while the device lives
  sceneScript_.Close();
  if (defaultFont_ != nullptr) defaultFont_->Release();
  defaultFont_ = nullptr;
  webRender_.ReleaseTextures();
  // Before the device is released after this.
  if (graphic_.Device() != nullptr) Qmx::ReleaseSharedQuadBuffersOf(*graphic_.Device());
}

void CRVGame::OnShutdown() {
  StartUpdater();
}

void CRVGame::StartUpdater() {
  if (!StartUpdaterFlag()) return;
  // A failure to start it is not reported: the client is ending anyway.
  StartUpdaterProgram(environment_.RootFolder());
}

}  // namespace VL3D::Game
