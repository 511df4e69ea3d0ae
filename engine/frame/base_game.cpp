/*
 * Implements the game object's construction, start-up and teardown, and the base versions of its
 * virtual operations. Construction registers the object in a process-wide atomic pointer that
 * Instance reads. It also hooks the HTTP module so requests queued anywhere reach this game's
 * workers. Destruction stops the game thread and workers, frees undelivered jobs and the argument
 * strings, and clears the pointer only if it still names this object. The remaining methods
 * forward device, window and message events to whichever subsystems are wired, skipping null ones.
 */
#include "engine/frame/base_game.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/safe_string.h"
#include "engine/http/http_queue.h"
#include "engine/http/user_agent.h"
#include "platform/text/codepage.h"

namespace VL3D::Game {
namespace {

// Set by every constructor, so the last one constructed wins.
std::atomic<CVLBaseGame*> g_game{nullptr};

// The user-data url prefix: "vr|" followed by the key.
constexpr char kUserDataPrefix[] = "vr|";
// sizeof counts the terminator, so the prefix length is 3.
constexpr size_t kUserDataPrefixLength = sizeof kUserDataPrefix - 1;

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

CVLBaseGame::CVLBaseGame(platform::Clock& clock) : clock_(clock) {
  PtrArrayInit(arguments_);
  // The release store pairs with the acquire load in Instance.
  g_game.store(this, std::memory_order_release);
  HTTP::HttpSetUserAgent(HTTP::kEngineUserAgent);
  // Request records queued anywhere in the process go to this game's HTTP
  // workers, which run them; a queue attempt after the game is gone fails.
  subsystems_.runHttpJob = &HTTP::HttpRunJobRecord;
  // The poster looks up Instance on each call instead of capturing this, so once the destructor
  // clears the pointer, posts return E_FAIL.
  HTTP::SetHttpJobPoster([](HTTP::HttpRequest* request, int group) -> HRESULT {
    CVLBaseGame* game = Instance();
    return game != nullptr ? game->PostHttpJob(request, group) : E_FAIL;
  });
}

CVLBaseGame::~CVLBaseGame() {
  StopGameThread();
  // Workers whose game thread never ran, and jobs that were never taken.
  if (!StopWorkers()) EndWithStuckWorkers(false);
  // The loader range is inclusive at both ends.
  for (int i = kFirstLoaderThread; i <= kLastLoaderThread; ++i) FreeUndeliveredJobs(i);
  // Each argument was allocated with new[] in Startup.
  for (int32_t i = 0; i < arguments_.count; ++i) delete[] arguments_.At<char>(i);
  PtrArrayFree(arguments_);
  CVLBaseGame* self = this;
  // The pointer is cleared only while it still names this object; a newer game's registration is
  // kept.
  g_game.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

CVLBaseGame* CVLBaseGame::Instance() {
  return g_game.load(std::memory_order_acquire);
}

HRESULT CVLBaseGame::Startup(const char16_t* className, const char16_t* title, int argc,
                             const char* const* argv, const char* currentDirectory) {
  StrSafeCopyW(className != nullptr ? className : u"", className_, sizeof className_ / sizeof className_[0]);
  StrSafeCopyW(title != nullptr ? title : u"", title_, sizeof title_ / sizeof title_[0]);
  InitData();
  // A window failure returns before the root folder and arguments are set.
  if (subsystems_.window != nullptr && Failed(subsystems_.window->Create(*this))) return E_FAIL;

  const std::string directory = currentDirectory != nullptr ? currentDirectory : CurrentDirectory();
  // The folder keeps the system's own form: its name may have no GBK form,
  // or one whose last byte reads as a backslash. Only names below it are GBK.
  if (Failed(MakeRootFolder(directory.c_str(), rootFolder_))) return E_FAIL;
  tempFolder_.SetFallbackParent(directory);

  for (int i = 0; i < argc; ++i) {
    // Null and empty arguments are skipped, so an index in arguments_ can differ from its index in
    // argv.
    if (argv[i] == nullptr || argv[i][0] == 0) continue;
    const std::string ansi = platform::text::Utf8ToGbk(argv[i]);
    char* copy = new char[ansi.size() + 1];
    std::memcpy(copy, ansi.c_str(), ansi.size() + 1);
    // When the append fails, the copy is freed and that argument dropped.
    if (!PtrArrayAppend(arguments_, copy)) delete[] copy;
  }

  if (subsystems_.packages != nullptr) subsystems_.packages->SetRoot(rootFolder_);
  return S_OK;
}

void CVLBaseGame::OnLostDevice() {
  if (subsystems_.resources != nullptr) subsystems_.resources->OnLostDevice();
  if (subsystems_.ui != nullptr) subsystems_.ui->OnLostDevice();
  if (subsystems_.device != nullptr) subsystems_.device->ReleaseSharedResources();
}

void CVLBaseGame::OnResetDevice() {
  if (subsystems_.resources != nullptr) subsystems_.resources->OnResetDevice();
  if (subsystems_.ui != nullptr) subsystems_.ui->OnResetDevice();
  if (subsystems_.device != nullptr) subsystems_.device->ReleaseSharedResources();
}

HRESULT CVLBaseGame::GetUserData(const char* kind, const char* key, std::string* data) {
  if (data != nullptr) data->clear();
  return S_OK;
}

int CVLBaseGame::OpenUserDataUrl(const char* url, intptr_t argument, std::string* pageUrl) {
  // E.g. "vr|abc" passes the key "abc"; any other url is not taken.
  if (url == nullptr || std::strncmp(url, kUserDataPrefix, kUserDataPrefixLength) != 0) return 0;
  std::string data;
  if (Failed(GetUserData("vr", url + kUserDataPrefixLength, &data)) || data.empty()) return 0;
  // The first byte is the kind: 'm' passes true to ShowUserData, 'k' false.
  if (data[0] != 'k' && data[0] != 'm') return 0;
  IGameWebRender* web = subsystems_.webRender;
  if (web == nullptr || !web->ShowUserData(data, data[0] == 'm', argument)) return 0;
  web->RequestFrame();
  // The page is the data without its kind byte, e.g. "mpage.html" gives "page.html".
  if (pageUrl != nullptr) *pageUrl = data.substr(1);
  return 1;
}

void CVLBaseGame::HandleThreadMessage(const platform::ThreadMessage& message) {
  if (message.message == WM_ACTIVATE) {
    // wParam 0 marks the window inactive, and 1 or 2 active; activation also ends flashing. Other
    // values change nothing.
    if (message.wParam == 0) {
      active_.store(0, std::memory_order_release);
    } else if (message.wParam == 1 || message.wParam == 2) {
      active_.store(1, std::memory_order_release);
      flash_ = 0;
      flashTimer_ = 0.0f;
    }
    return;
  }
  if (message.message == WMU_BROWSER_FRAME_READY) {
    if (subsystems_.webRender != nullptr) subsystems_.webRender->CopyFrameToTexture(message.wParam);
    return;
  }
  // Every message other than activation and browser frames goes to the UI.
  if (subsystems_.ui != nullptr) subsystems_.ui->HandleMessage(message);
}

void CVLBaseGame::SetWindowSize(int32_t width, int32_t height) {
  if (subsystems_.window != nullptr) subsystems_.window->CentreWithSize(width, height);
  RecordWindowSize(width, height);
}

void CVLBaseGame::RecordWindowSize(int32_t width, int32_t height) {
  IGameDevice* device = subsystems_.device;
  if (device == nullptr) return;
  int32_t currentWidth = 0, currentHeight = 0;
  device->GetWindowSize(currentWidth, currentHeight);
  // An unchanged size does nothing, so no device reset is requested.
  if (currentWidth == width && currentHeight == height) return;
  device->ResizeAndRequestReset(width, height);
  // A width of 0 still resizes the device but leaves the UI root alone.
  if (width != 0 && subsystems_.ui != nullptr) subsystems_.ui->ResizeRoot(width, height);
}

void CVLBaseGame::GetMinWindowSize(int32_t& width, int32_t& height) const {
  // Both stay 0 when no device is wired.
  width = height = 0;
  if (subsystems_.device != nullptr) subsystems_.device->GetMinWindowSize(width, height);
}

void CVLBaseGame::RequestFlash() {
  if (!IsActive()) flash_ = 1;
}

bool CVLBaseGame::StopRequested(int index) const {
  // Out-of-range indices give false here, unlike StopFlag, which does no check.
  return index >= 0 && index < kThreadCount && stopFlags_[index].load(std::memory_order_acquire) != 0;
}

void CVLBaseGame::Render(float frameTime) {
  clock_.SleepMs(50);
}

void CVLBaseGame::ReportError(const char* text, const char* title) {
  if (subsystems_.window != nullptr) {
    subsystems_.window->ShowMessageBox(text, title);
    return;
  }
  // Title and text are GBK and are converted to UTF-8 for standard error.
  std::fprintf(stderr, "%s: %s\n", platform::text::GbkToUtf8(title).c_str(),
               platform::text::GbkToUtf8(text).c_str());
}

bool CVLBaseGame::CreateThread(std::function<void()> body, std::thread& thread) {
  try {
    // std::thread throws system_error when the system cannot make the thread; that becomes false.
    thread = std::thread(std::move(body));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace VL3D::Game
