// The client's game object: the application frame turned into the client.
// It reads the version pair and mounts the main package before the window
// exists, owns the logic object and the UI's script host, renders each frame
// and starts the updater on its way out when the server asked for a newer
// client.
//
// Wiring, on the main thread before Startup:
//   CVLMainWindow window(&game.InputFeed());   // the main thread's object
//   game.UseMainWindow(&window);               // window, device and input slots
//   ... Startup, StartThreads, window.RunMessageLoop() ...
//   game.UseMainWindow(nullptr);               // before the window goes
// Without a window the game runs headless: no device, nothing drawn.
//
// Places that later subsystems fill are marked "Place:" in the sources: the
// scene script state, the camera, the render manager's fonts and sprites and
// the drawn cursors. Components are downloaded and updated on the job thread
// (client/component).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/bridge/scene_script.h"
#include "client/bridge/script_bridge.h"
#include "client/component/component_service.h"
#include "client/game/client_environment.h"
#include "client/game/cursor_table.h"
#include "client/game/game_packages.h"
#include "client/game/script_client_services.h"
#include "client/game/script_request_services.h"
#include "client/home/home_controller.h"
#include "client/logic/logic.h"
#include "client/scene/home_scene_adapter.h"
#include "client/scene/player_dispatcher.h"
#include "client/scene/rv_scene.h"
#include "client/scene/scene_clicks.h"
#include "client/scene/scene_edit_service.h"
#include "client/scene/scene_input.h"
#include "client/scene/scene_view.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/game_audio.h"
#include "engine/frame/base_game.h"
#include "engine/gfx/game_device.h"
#include "engine/gfx/graphic.h"
#include "engine/input/game_input.h"
#include "engine/input/input.h"
#include "engine/resource/game_resource_host.h"
#include "engine/resource/res_manager.h"
#include "engine/resource/resource_slot.h"
#include "engine/resource/texture/game_texture_environment.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/plugin_manager_game_ui.h"
#include "engine/ui/looks/game_ui_resources.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/web/game_web_render_host.h"
#include "engine/web/http_render.h"
#include "engine/web/web_render_pages.h"
#include "platform/input/input_feed.h"

namespace VL3D::Game {

struct FontSettings {
  const char* name;  // GBK
  int32_t size;
  int32_t weight;
};

class CRVGame : public CVLBaseGame {
 public:
  // The login window's size, also the smallest the window may become then.
  static constexpr int32_t kLoginWindowWidth = 320;
  static constexpr int32_t kLoginWindowHeight = 450;
  static constexpr float kCameraFarDistance = 12000.0f;
  static const FontSettings kDefaultFont;

  explicit CRVGame(platform::Clock& clock = platform::SystemClock());
  ~CRVGame() override;

  // Fills the window, device and input slots with the window and the game's
  // own device holder and input; null empties them. Main thread, while the
  // game thread does not run.
  void UseMainWindow(CVLMainWindow* window);
  platform::input::InputFeed& InputFeed() { return inputFeed_; }
  CVLGraphic& Graphic() { return graphic_; }
  CVLInput& Input() { return input_; }

  CRVLogic& GameLogic() { return logic_; }
  // The scene's script state (open from OnInit to OnExit) and the questions
  // native code asks it.
  CRVSceneScript& SceneScript() { return sceneScript_; }
  CRVScriptBridge& ScriptBridge() { return bridge_; }
  // The home scene and the home controller that drives it.
  CRVSceneManager& Scene() { return scene_; }
  CRVHSController& HomeController() { return home_; }
  CVLPluginManager& PluginManager() { return pluginManager_; }
  UI::GameUiResources& UiResources() { return uiResources_; }
  MountedPackages& Packages() { return packages_.List(); }
  CVLResManager& Resources() { return resources_; }
  AudioPlayer& Audio() { return audio_; }
  HTTP::CVLHTTPRender& WebRender() { return webRender_; }
  CVLRenderManager& RenderManager() { return renderManager_; }
  const VersionPair& ClientVersionPair() const { return logic_.ClientVersionPair(); }

  // Set by the version check; read when the game thread ends.
  void SetStartUpdaterFlag() { startUpdater_.store(true, std::memory_order_release); }
  bool StartUpdaterFlag() const { return startUpdater_.load(std::memory_order_acquire); }

  // A message box over the main window; standard error when there is no
  // window or no box can be shown.
  void ShowMessage(const char* text, const char* title);
  // The usable size of the main window's display; false without a window.
  bool UsableScreenSize(int32_t& width, int32_t& height);

  // The logged-in user's id as the crash log reads it (0 before a login).
  const std::atomic<int32_t>& CrashUserId() const { return crashUserId_; }
  // Frames run by the game thread so far.
  uint64_t FramesRun() const { return framesRun_.load(std::memory_order_acquire); }
  // Called once, on the game thread, after the first frame; set before StartThreads.
  void SetFirstFrameCallback(std::function<void()> callback) { onFirstFrame_ = std::move(callback); }
  // Called on the game thread at the end of every frame's drawing, before the
  // frame is shown (with a null device when headless): screenshots and
  // tests that look into the running game. Set before StartThreads.
  void SetFrameHook(std::function<void(platform::gfx::IDevice*)> hook) { frameHook_ = std::move(hook); }

  // The main UI's window after login (game thread): the smallest size first,
  // so the window already knows it when the new size reaches it.
  void ResizeMainWindow(int32_t width, int32_t height, int32_t minWidth, int32_t minHeight);

  const CursorTable& Cursors() const { return cursors_; }
  bool CursorsLoaded() const { return cursorsLoaded_; }

  // A component's download or update on the job thread (the logic object
  // asks, its busy list keeps the id until the job has ended); false when the
  // job thread took no job.
  virtual bool RequestComponentDownload(uint32_t id) { return Succeeded(components_.RequestDownload(id)); }
  virtual bool RequestComponentUpdate(uint32_t id) { return Succeeded(components_.RequestUpdate(id)); }

  void SetRenderStates() override;
  void OnLostDevice() override;
  void OnResetDevice() override;
  HRESULT GetUserData(const char* kind, const char* key, std::string* data) override;
  void HandleThreadMessage(const platform::ThreadMessage& message) override;

 protected:
  HRESULT InitData() override;
  void OnPreDevice() override;
  void OnPreStart() override;
  void OnShutdown() override;
  void Update(float frameTime) override;
  void Render(float frameTime) override;
  HRESULT OnInit() override;
  // Lets go of the default font.
  void OnExit() override;
  void ReportError(const char* text, const char* title) override;
  // Every thread of the game takes an alternate signal stack first, so a
  // crash on it is logged even when its own stack overflowed.
  bool CreateThread(std::function<void()> body, std::thread& thread) override;
  // DownloadComponent and UpdateComponent: the job bodies (thread 13).
  void GameJobBody(void* argument) override { components_.RunDownload(argument); }
  void GameJobBodyAlt(void* argument) override { components_.RunUpdate(argument); }

 private:
  // InitCamera: the pre-start hook.
  void InitCamera();
  // StartUpdater: the shutdown hook.
  void StartUpdater();
  void LoadDeployment();
  void LoadCursors();
  void DrawFrame(platform::gfx::IDevice& device, float frameTime);
  // The home's pass with the scene camera's view and projection, then the
  // avatars' labels.
  void DrawHome(platform::gfx::IDevice& device, float frameTime);
  // The scene camera's view of the back buffer, and the pass's filters.
  void FitSceneView();

  // The engine's objects first: the slots' adapters and the logic use them.
  CVLGraphic graphic_;
  CVLRenderManager renderManager_{graphic_};
  // Made by OnInit, released by OnExit.
  CVLSpriteFont* defaultFont_ = nullptr;
  CVLInput input_;
  platform::input::InputFeed inputFeed_;
  std::unique_ptr<CVLGameDevice> deviceSlot_;
  std::unique_ptr<CVLGameInput> inputSlot_;
  GamePackages packages_;
  // Before every owner of textures and models (the UI, the logic): those let
  // go of their resources before the manager goes.
  GameResourceHost resourceHost_{*this, packages_.List()};
  // Pages of the embedded browser, before the textures that show them.
  HTTP::GameWebRenderHost webHost_{*this, graphic_};
  HTTP::CVLHTTPRender webRender_;
  HTTP::WebRenderPages webPages_{webRender_};
  GameTextureEnvironment textureEnvironment_{*this, graphic_};
  CVLResManager resources_{&resourceHost_};
  ResourceManagerSlot resourcesSlot_{resources_};
  // What the UI's windows draw with and load their textures and fonts from.
  UI::RenderManagerPainter uiPainter_{renderManager_};
  UI::GameUiResources uiResources_{resources_, &renderManager_};
  CVLPluginManager pluginManager_;
  PluginManagerGameUi uiSlot_{pluginManager_};
  GameScriptRequestServices scriptRequests_{*this, packages_.List()};
  // Music and sounds; its streams read through the packages and raise
  // "MUSIC_UPDATE" in the UI's script state.
  AudioPlayer audio_;
  GameAudio audioSlot_{audio_};
  // The global script functions' audio, window and clipboard.
  GameScriptClientServices scriptClient_{*this, audio_, [this] { return mainWindow_; }};
  ClientEnvironment environment_;
  CRVSceneScript sceneScript_;
  CRVScriptBridge bridge_{sceneScript_};
  // The scene outlives the home controller, which clears it; the logic
  // object, which resets the controller, goes first.
  CRVSceneManager scene_{bridge_, sceneScript_, &resources_, &pluginManager_};
  float gameClock_ = 0.0f;
  CRVHomeSceneAdapter homeScene_{scene_, bridge_, &resources_, [this] { return gameClock_; }};
  // Reports the local avatar's movement through the home controller.
  CRVPlayerGISDispather movementDispatcher_{&home_};
  CRVHSController home_{homeScene_};
  CRVLogic logic_;
  // The scene's clicks go to the home controller; its mouse and keys come
  // through the logic object.
  CRVHomeClicks homeClicks_{home_};
  CRVSceneInput sceneInput_{scene_};
  // The scripts' decorating operations on the scene.
  CRVHomeEditor homeEditor_{scene_, bridge_, home_, [this] { return logic_.CurrentUserId(); }};
  CRVHomeView homeView_{scene_};
  ComponentService components_;

  std::atomic<bool> startUpdater_{false};
  CursorTable cursors_{};
  bool cursorsLoaded_ = false;
  CVLMainWindow* mainWindow_ = nullptr;

  std::atomic<int32_t> crashUserId_{0};
  std::atomic<uint64_t> framesRun_{0};
  std::function<void()> onFirstFrame_;
  std::function<void(platform::gfx::IDevice*)> frameHook_;
};

}  // namespace VL3D::Game
