// The web render: pages of the embedded browser shown as textures. The page
// is drawn off screen on the GTK thread; the web thread (thread 12) copies
// its latest picture into one of two CPU buffers, and the game thread
// uploads that buffer into the texture of the same index and shows it,
// while the web thread fills the other buffer. At most about 30 pictures a
// second are taken.
//
// Game thread: PrepareBuffer, ReleaseTextures, the page operations,
// RequestFrameIfDue, RequestFrame, CopyFrameToTexture, GetPageTexture, the
// input posts. Thread 12: StartBrowserThread, Draw, Dispatch, QuitHostWindow.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/frame/game_subsystems.h"
#include "platform/gfx/device.h"
#include "platform/web/page_view.h"

namespace VL3D::HTTP {

// What the web render needs of the game.
class IWebRenderHost {
 public:
  virtual ~IWebRenderHost() = default;
  // The game thread's device; null while there is none.
  virtual platform::gfx::IDevice* Device() = 0;
  // Posts WMU_BROWSER_DRAW with the buffer index to thread 12.
  virtual bool PostDraw(uintptr_t index) = 0;
  virtual float FrameTime() = 0;
};

using PageViewFactory = std::function<std::shared_ptr<platform::web::IPageView>()>;

enum AutoInput : uint32_t { kAutoInputNone = 0, kAutoInputKey = 1, kAutoInputMouse = 2 };

class CVLHTTPRender final : public Game::IGameWebRender {
 public:
  static constexpr uint32_t kWidth = platform::web::IPageView::kWidth;
  static constexpr uint32_t kHeight = platform::web::IPageView::kHeight;
  // Pictures closer together than this are not asked for at once.
  static constexpr float kFrameInterval = 0.033f;
  // How long thread 12 waits for the page to go.
  static constexpr int kDestroyTimeoutMs = 2000;

  CVLHTTPRender(IWebRenderHost& host, PageViewFactory factory);
  ~CVLHTTPRender() override;

  // IGameWebRender.
  HRESULT PrepareBuffer() override;
  void RequestFrameIfDue() override;
  void RequestFrame() override { StartDrawing(); }
  void CopyFrameToTexture(uintptr_t index) override;
  bool ShowUserData(const std::string& data, bool showFlag, intptr_t argument) override;
  void StartBrowserThread() override;
  void Draw(uintptr_t index) override;
  void Dispatch(const platform::ThreadMessage& message) override {}
  void QuitHostWindow() override;

  // Drops the two textures (before the device goes).
  void ReleaseTextures();

  // url in the ANSI code page. E_HANDLE without a browser, E_INVALIDARG for
  // a page that is not http or https.
  HRESULT OpenPage(const char* url);
  // url in UTF-8; the same URL (compared exactly: paths are case-sensitive)
  // is not loaded again.
  HRESULT Navigate(const std::string& url);
  void StartDrawing();
  HRESULT OpenUserPage(const char* url, bool autoInputOn, bool mouse);
  void ClosePage(const char* url);
  // Mouse messages (move, left button down, up, double click) with the page
  // position in lParam; positions outside the page are clamped to its edge.
  // E_HANDLE without a browser, E_FAIL for other messages.
  HRESULT PostToBrowserWindow(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // No plug-in windows exist here: E_HANDLE without a browser, else E_FAIL.
  HRESULT PostToFlashWindow(uint32_t message, uintptr_t wParam, intptr_t lParam);
  bool FindFlashWindow() const { return false; }

  platform::gfx::ITexture* GetPageTexture() const;
  bool Active() const { return active_; }
  uint32_t CurrentIndex() const { return currentIndex_; }
  const std::string& CurrentUrl() const { return currentUrl_; }
  bool HasBrowser() const { return View() != nullptr; }

 private:
  std::shared_ptr<platform::web::IPageView> View() const;
  void PostDraw(uint32_t index);

  IWebRenderHost& host_;
  PageViewFactory factory_;
  mutable std::mutex viewMutex_;
  std::shared_ptr<platform::web::IPageView> view_;

  std::unique_ptr<platform::gfx::ITexture> textures_[2];
  // Filled by thread 12 on WMU_BROWSER_DRAW, read by the game thread on the
  // answer; only one draw is asked for at a time.
  std::vector<uint32_t> buffers_[2];
  bool bufferFilled_[2] = {false, false};

  // Draws posted to thread 12 whose answer has not come back.
  uint32_t drawsInFlight_ = 0;
  uint32_t currentIndex_ = 0;
  bool active_ = false;
  float frameTimer_ = 0.0f;
  bool redrawPending_ = false;
  std::string currentUrl_;
  bool inputSent_ = false;
  uint32_t autoInput_ = kAutoInputNone;
  float inputTimer_ = 0.0f;
};

}  // namespace VL3D::HTTP
