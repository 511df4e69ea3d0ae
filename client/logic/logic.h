// The client's game logic: it owns the socket client and the protocol
// controllers, routes every server packet by message id, pings the server
// and reports the delay, turns connection changes into script events, loads
// the main UI after login and keeps the list of busy components. Everything
// runs on the game thread.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/game/version_pair.h"
#include "client/im/im_controller.h"
#include "client/logic/logic_environment.h"
#include "client/logic/packet_router.h"
#include "client/logic/ping_schedule.h"
#include "client/login/login_controller.h"
#include "client/login/login_host.h"
#include "engine/input/input_receiver.h"
#include "engine/net/socket_client.h"
#include "engine/object/game_logic.h"
#include "platform/clock/clock.h"

namespace VL3D {
class IScriptEvents;
}

namespace VL3D::Game {

class CRVHSController;
class IHomeEditor;
class IHomeView;

class CRVLogic : public CVLGameLogic, public SocketReceiver, public ILoginHost, public InputReceiver {
 public:
  static constexpr size_t kMaxServerHost = 31;
  static constexpr uint32_t kIdle = 0;
  static constexpr uint32_t kConnecting = 1;
  static constexpr uint32_t kConnected = 2;

  // Reads "deploy.ini" in environment.RootFolder() for the servers, so the
  // environment must be ready to answer when the logic object is made.
  CRVLogic(IScriptEvents& events, ILogicEnvironment& environment,
           platform::Clock& clock = platform::SystemClock());
  ~CRVLogic() override;
  CRVLogic(const CRVLogic&) = delete;
  CRVLogic& operator=(const CRVLogic&) = delete;

  // The one logic object of the process (the crash log and the game script
  // interface read the user id through it).
  static CRVLogic* Instance();

  // Set up before Start by the client's start-up.
  void SetClientVersionPair(const VersionPair& pair) { versionPair_ = pair; }
  void SetCommandLine(std::vector<std::string> args) { commandLine_ = std::move(args); }
  void SetStaticServerHost(std::string host) { staticHost_ = std::move(host); }
  const std::string& StaticServerHost() const { return staticHost_; }
  // The main web server ("web_host" of deploy.ini).
  void SetWebServerHost(std::string host) { webHost_ = std::move(host); }
  const std::string& WebServerHost() const { return webHost_; }
  // SetServerInfo: stores the community server (host cut to 31 characters).
  // Until a script calls it, the server is the one "deploy.ini" names.
  void SetServer(const char* host, uint16_t port);
  // The home controller, owned next to the home scene that it drives. Once
  // attached it is started after the IM controller, receives the home
  // message range and is reset with the others. Call before Start.
  void AttachHomeController(CRVHSController& home);
  // The scene's decorating operations for the game script interface; may
  // stay null (the scripts' rows then answer as with no scene).
  void AttachHomeEditor(IHomeEditor* editor) { editor_ = editor; }
  IHomeEditor* HomeEditor() const { return editor_; }
  // The scene's camera, drawing and web view for the scripts; may stay null.
  void AttachHomeView(IHomeView* view) { view_ = view; }
  IHomeView* HomeView() const { return view_; }

  // CVLGameLogic.
  void Start() override;
  void Stop() override;
  void NetworkStep(float frameTime) override { UpdateNetwork(frameTime); }
  void SceneStep(float frameTime) override { UpdateScene(frameTime); }
  void UpdateNetwork(float frameTime);
  void UpdateScene(float frameTime);

  // SocketReceiver.
  void OnReceive(const uint8_t* packet, uint16_t length) override;
  void OnDisconnect() override;
  void OnConnected() override;
  void OnConnectError() override;

  // InputReceiver: while a connection exists (or is being made), keys go to
  // the home controller first and then to the scene's receiver; mouse events
  // to the scene's receiver.
  void OnKeyboardEvent(const KeyStates& keys, uint32_t keyCode, bool pressed, uint32_t timeStamp,
                       uint32_t sequence) override;
  void OnMouseEvent(const ButtonStates& buttons, MouseEventKind kind, int32_t data, int32_t x, int32_t y,
                    uint32_t timeStamp, uint32_t sequence) override;
  // The scene's input (camera, picking); null for none.
  void SetSceneInput(InputReceiver* scene) { sceneInput_ = scene; }
  // Whether the home is drawn; a home the user cannot see takes no key
  // presses. Unset, every home is taken as drawn.
  void SetHomeShown(std::function<bool()> shown) { homeShown_ = std::move(shown); }

  // ILoginHost (IControllerHost).
  HRESULT Send(const void* packet, uint32_t length) override;
  IScriptEvents& Events() override { return events_; }
  uint32_t ConnectionState() const override { return connectionState_; }
  uint32_t LoginState() const override { return login_.LoginState(); }
  uint32_t CurrentUserId() const override { return login_.UserId(); }
  void Connect() override;
  const VersionPair& ClientVersionPair() const override { return versionPair_; }
  // Runs on the game thread while the login waits for it: a server that
  // sends too slowly, or for too long, fails it like any failed download,
  // and the message says which.
  void DownloadUpdater() override;
  static constexpr DownloadBounds kUpdaterDownloadBounds{4096, 15, 120};
  void SetUpdaterDownloadBounds(const DownloadBounds& bounds) { updaterDownloadBounds_ = bounds; }
  void RequestUpdaterAtExit() override { environment_.SetStartUpdaterAtExit(); }
  void ShowMessage(const char* text, const char* caption) override {
    environment_.ShowMessage(text, caption);
  }
  void CloseClient() override { environment_.CloseClient(); }
  void StartIMLogin(uint32_t loginOption) override { im_.Login(loginOption); }

  // Places the local avatar at the home's portal: that of the home-server
  // object when it is a teleporter, else the default portal (0: none
  // named). 0, or -1 when it cannot (no home, avatar or teleporter).
  int32_t UseTeleporter(uint32_t objectId);

  // Back to before the first connection (scripts' RV_Reset): the
  // connection is closed and the controllers reset; no events are raised.
  void Reset();

  // After login, once per run (RV_ValidateLoginOK with its application ids).
  void LoadMainUI(const std::vector<uint32_t>& appIds = {});
  bool MainUILoaded() const { return mainUILoaded_; }

  // Input switch.
  void InputOff();
  void InputOn();
  bool InputEnabled() const { return inputOn_; }

  // Components being downloaded or updated.
  // Loads the component's plug-in: S_OK when it was asked to load, S_FALSE
  // (nothing done) while the plug-in manager is busy loading another,
  // E_FAIL for an id below 1, E_UNEXPECTED while a job holds the component.
  HRESULT LoadComponent(int32_t componentId);
  void RequestComponentDownload(uint32_t componentId);
  void RequestComponentUpdate(uint32_t componentId);
  // Called by the game when a component's download or update has ended.
  void ComponentDone(uint32_t componentId);
  bool ComponentBusy(uint32_t componentId) const;
  // The component's state word for scripts: "error" for an id below 1,
  // "not_install" when there is no plug-in "com\<id>", else the plug-in's
  // word ("loaded", "installed"), at most 63 characters. While a job holds
  // the component its package is not opened: the word it had when the job
  // was asked for stands ("loaded" still counts).
  std::string ComponentStateText(int32_t componentId);

  int NetworkDelay() const { return ping_.LastDelay(); }
  const std::string& UserCacheFolder() const { return userCacheFolder_; }
  const std::string& ServerHost() const { return serverHost_; }
  uint16_t ServerPort() const { return serverPort_; }

  CRVLoginController& LoginController() { return login_; }
  CRVIMController& IMController() { return im_; }
  // Null until a home controller is attached.
  CRVHSController* HomeController() const { return home_; }
  ILogicEnvironment& Environment() { return environment_; }
  SocketClient& Socket() { return socket_; }

 private:
  uint32_t NowMs() const;
  void SendPing();
  void OnPingReply(const uint8_t* packet, uint16_t length);
  void ResetControllers();
  void MarkComponentBusy(uint32_t componentId, std::string wordBefore);

  IScriptEvents& events_;
  ILogicEnvironment& environment_;
  platform::Clock& clock_;

  // The order matters: the controllers are reset through the connection's
  // end while the socket client is still there.
  SocketClient socket_;
  CRVLoginController login_;
  CRVIMController im_;
  CRVHSController* home_ = nullptr;
  InputReceiver* sceneInput_ = nullptr;
  std::function<bool()> homeShown_;
  IHomeEditor* editor_ = nullptr;
  IHomeView* view_ = nullptr;
  PacketRouter router_;
  uint32_t connectionState_ = kIdle;
  bool inputOn_ = true;
  PingSchedule ping_;
  std::string serverHost_;
  uint16_t serverPort_ = 0;
  std::string staticHost_;
  std::string webHost_;
  std::string userCacheFolder_;
  DownloadBounds updaterDownloadBounds_ = kUpdaterDownloadBounds;
  VersionPair versionPair_;
  struct BusyComponent {
    uint32_t id;
    std::string wordBefore;  // the state word when the job was asked for
  };
  std::vector<BusyComponent> busyComponents_;
  std::vector<std::string> commandLine_;
  bool mainUILoaded_ = false;
};

}  // namespace VL3D::Game
