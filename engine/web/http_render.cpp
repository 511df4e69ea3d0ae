/*
 * Shows a browser page as one of two textures. The game thread posts a draw for one index to
 * thread 12, whose Draw copies the page's picture into that CPU buffer. The answer comes back as
 * CopyFrameToTexture, which uploads the buffer into the texture of the same index, makes it
 * current and asks for the other index, so the two indices alternate. The page view is shared
 * between the threads under viewMutex_, and page opening, closing and mouse input all go through
 * it.
 */
#include "engine/web/http_render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/text/codepage.h"
#include "platform/web/offscreen_web_view.h"

namespace VL3D::HTTP {
namespace {

constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kLeftButtonDoubleClick = 0x0203;
constexpr char kBlankPage[] = "about:blank";

}  // namespace

CVLHTTPRender::CVLHTTPRender(IWebRenderHost& host, PageViewFactory factory)
    : host_(host), factory_(std::move(factory)) {
  // Both buffers start as opaque black, so a texture uploaded before any picture arrives shows
  // black rather than garbage.
  for (auto& buffer : buffers_) buffer.assign(size_t{kWidth} * kHeight, 0xFF000000u);
}

CVLHTTPRender::~CVLHTTPRender() {
  // Normally gone with thread 12 already.
  std::shared_ptr<platform::web::IPageView> view;
  {
    std::lock_guard lock(viewMutex_);
    // The view is taken out under the lock but destroyed after it, so a wait of up to
    // kDestroyTimeoutMs never holds the mutex other threads need.
    view.swap(view_);
  }
  if (view != nullptr) view->Destroy(kDestroyTimeoutMs);
}

std::shared_ptr<platform::web::IPageView> CVLHTTPRender::View() const {
  std::lock_guard lock(viewMutex_);
  // Returns a copy of the pointer, so the caller keeps the page alive while using it even if
  // QuitHostWindow clears view_ meanwhile.
  return view_;
}

HRESULT CVLHTTPRender::PrepareBuffer() {
  platform::gfx::IDevice* device = host_.Device();
  if (device == nullptr) return S_OK;  // nothing is drawn: pages stay empty
  for (auto& texture : textures_) {
    texture.reset();
    if (Failed(device->CreateTexture(kWidth, kHeight, 1, 0, platform::gfx::kFormatX8R8G8B8,
                                     platform::gfx::kPoolManaged, texture)) ||
        texture == nullptr) {
      // On any failure both textures are dropped, so the pair is either complete or empty.
      ReleaseTextures();
      return E_FAIL;
    }
  }
  return S_OK;
}

void CVLHTTPRender::ReleaseTextures() {
  for (auto& texture : textures_) texture.reset();
}

void CVLHTTPRender::StartBrowserThread() {
  std::shared_ptr<platform::web::IPageView> view = factory_ ? factory_() : nullptr;
  std::lock_guard lock(viewMutex_);
  view_ = std::move(view);
}

void CVLHTTPRender::QuitHostWindow() {
  std::shared_ptr<platform::web::IPageView> view;
  {
    std::lock_guard lock(viewMutex_);
    view.swap(view_);
  }
  if (view != nullptr && !view->Destroy(kDestroyTimeoutMs)) {
    std::fprintf(stderr, "web pages: the page did not close within %d ms\n", kDestroyTimeoutMs);
  }
}

void CVLHTTPRender::Draw(uintptr_t index) {
  if (index > 1) return;
  std::shared_ptr<platform::web::IPageView> view = View();
  if (view == nullptr) return;
  // Records whether the copy worked; CopyFrameToTexture uploads only a filled buffer.
  bufferFilled_[index] = view->CopyPicture(buffers_[index].data()) != 0;
}

void CVLHTTPRender::PostDraw(uint32_t index) {
  // Only a post that got through is counted, since only it will be answered.
  if (host_.PostDraw(index)) ++drawsInFlight_;
}

void CVLHTTPRender::CopyFrameToTexture(uintptr_t index) {
  // The count goes down even while inactive, so StartDrawing sees the true number of draws still
  // on their way.
  if (drawsInFlight_ > 0) --drawsInFlight_;
  if (!active_ || index > 1) return;
  platform::gfx::ITexture* texture = textures_[index].get();
  platform::gfx::LockedRect locked;
  if (texture != nullptr && bufferFilled_[index] && Succeeded(texture->LockRect(0, locked, nullptr, 0))) {
    for (uint32_t y = 0; y < kHeight; ++y) {
      // Copied row by row because the locked pitch can be wider than kWidth * 4 bytes.
      std::memcpy(static_cast<unsigned char*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch,
                  buffers_[index].data() + size_t{y} * kWidth, size_t{kWidth} * 4);
    }
    texture->UnlockRect(0);
  }
  currentIndex_ = static_cast<uint32_t>(index);
  frameTimer_ += host_.FrameTime();
  // An answer that comes too soon defers the next draw to RequestFrameIfDue. With 0.016 s frames
  // the timer reads 0.016 and then 0.032, both deferred, and then 0.048, which resets it and posts
  // at once.
  if (frameTimer_ < kFrameInterval) {
    redrawPending_ = true;
    return;
  }
  frameTimer_ = 0.0f;
  PostDraw(1 - currentIndex_);
}

void CVLHTTPRender::RequestFrameIfDue() {
  if (!active_) return;
  // Automatic first input goes only to a plug-in window, and there is none.
  if (autoInput_ != kAutoInputNone && FindFlashWindow()) inputTimer_ += host_.FrameTime();
  if (redrawPending_) {
    redrawPending_ = false;
    PostDraw(1 - currentIndex_);
  }
}

void CVLHTTPRender::StartDrawing() {
  if (active_) return;
  currentIndex_ = 0;
  // A draw asked for before the page was closed is still on its way: its
  // answer carries the drawing on, so thread 12 never fills a buffer the
  // game thread is reading.
  if (drawsInFlight_ == 0) PostDraw(1);
  active_ = true;
  frameTimer_ = inputTimer_ = 0.0f;
  redrawPending_ = false;
}

HRESULT CVLHTTPRender::OpenPage(const char* url) {
  // The browser is checked before the URL, so a missing browser wins over a null URL.
  if (View() == nullptr) return E_HANDLE;
  if (url == nullptr) return E_INVALIDARG;
  const std::string utf8 = platform::text::GbkToUtf8(url);
  if (!platform::web::OffscreenWebView::IsAllowedUri(utf8)) return E_INVALIDARG;
  const HRESULT hr = Navigate(utf8);
  inputSent_ = false;
  return hr;
}

HRESULT CVLHTTPRender::Navigate(const std::string& url) {
  std::shared_ptr<platform::web::IPageView> view = View();
  if (view == nullptr) return E_HANDLE;
  // The same URL is not loaded again. currentUrl_ changes only after a successful load.
  if (url == currentUrl_) return S_OK;
  if (!view->Load(url)) return E_INVALIDARG;
  currentUrl_ = url;
  inputSent_ = false;
  return S_OK;
}

HRESULT CVLHTTPRender::OpenUserPage(const char* url, bool autoInputOn, bool mouse) {
  if (url == nullptr) return E_FAIL;
  // Reopening the current page leaves the auto-input mode and timer as they were.
  if (platform::text::GbkToUtf8(url) == currentUrl_) return S_OK;
  const HRESULT hr = OpenPage(url);
  inputTimer_ = 0.0f;
  // The mode is set even when OpenPage failed.
  autoInput_ = !autoInputOn ? kAutoInputNone : mouse ? kAutoInputMouse : kAutoInputKey;
  return hr;
}

bool CVLHTTPRender::ShowUserData(const std::string& data, bool showFlag, intptr_t argument) {
  // The first character is skipped, so at least one more is needed for a URL.
  if (data.size() < 2) return false;
  return Succeeded(OpenUserPage(data.c_str() + 1, argument != 0, showFlag));
}

void CVLHTTPRender::ClosePage(const char* url) {
  if (url == nullptr || platform::text::GbkToUtf8(url) != currentUrl_) return;
  active_ = false;
  frameTimer_ = inputTimer_ = 0.0f;
  redrawPending_ = false;
  autoInput_ = kAutoInputNone;
  // currentUrl_ becomes the blank page, so opening the same page again loads it afresh.
  Navigate(kBlankPage);
}

HRESULT CVLHTTPRender::PostToBrowserWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  std::shared_ptr<platform::web::IPageView> view = View();
  if (view == nullptr) return E_HANDLE;
  // Signed 16-bit halves, as window messages carry positions.
  const int x = std::clamp<int>(static_cast<int16_t>(lParam & 0xFFFF), 0, kWidth - 1);
  // For example, lParam 0xFFFF0005 gives x 5 and y -1, which is clamped to 0.
  const int y = std::clamp<int>(static_cast<int16_t>((lParam >> 16) & 0xFFFF), 0, kHeight - 1);
  switch (message) {
    case kMouseMove:
      view->SendMouse(platform::web::MouseAction::kMove, x, y);
      return S_OK;
    case kLeftButtonDown:
    case kLeftButtonDoubleClick:
      view->SendMouse(platform::web::MouseAction::kPress, x, y);
      return S_OK;
    case kLeftButtonUp:
      view->SendMouse(platform::web::MouseAction::kRelease, x, y);
      return S_OK;
    default:
      return E_FAIL;
  }
}

HRESULT CVLHTTPRender::PostToFlashWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return View() == nullptr ? E_HANDLE : E_FAIL;
}

platform::gfx::ITexture* CVLHTTPRender::GetPageTexture() const {
  // Null while not drawing, and also when PrepareBuffer had no device.
  return active_ ? textures_[currentIndex_].get() : nullptr;
}

}  // namespace VL3D::HTTP
