// The web render's bookkeeping with a page view of the test's own: which
// buffer is drawn when, what reaches the page, and what it refuses.
#include "engine/web/http_render.h"

#include <gtest/gtest.h>

#include "engine/web/web_render_pages.h"
#include "tests/engine/web/web_test_host.h"

namespace {

using namespace VL3D::HTTP;
using platform::web::MouseAction;

// A page view that records every load and mouse event; CopyPicture fills the whole kWidth by
// kHeight picture with colour only when pictures is not 0 and returns pictures as its answer.
struct FakePage : platform::web::IPageView {
  std::vector<std::string> loads;
  std::vector<std::tuple<MouseAction, int, int>> mouse;
  uint64_t pictures = 0;
  uint32_t colour = 0xFFFF0000;
  bool destroyed = false;

  // Every load is recorded and accepted, so the loads vector shows which URLs the render passed
  // on.
  bool Load(const std::string& uri) override { return loads.push_back(uri), true; }
  void SendMouse(MouseAction action, int x, int y) override { mouse.emplace_back(action, x, y); }
  uint64_t CopyPicture(uint32_t* out) const override {
    if (pictures != 0) std::fill(out, out + kWidth * kHeight, colour);
    return pictures;
  }
  // Destroy records that it ran and always reports success.
  bool Destroy(int) override { return destroyed = true; }
};

class HttpRenderTest : public ::testing::Test {
 protected:
  // The browser thread starts before the buffers are prepared; the preparation must return S_OK
  // for any test to run.
  void SetUp() override {
    render.StartBrowserThread();
    ASSERT_EQ(render.PrepareBuffer(), S_OK);
  }
  // Page and host are declared before the render, so both exist when the render is built with the
  // host and with a factory that hands out this page.
  std::shared_ptr<FakePage> page = std::make_shared<FakePage>();
  orv_test::WebTestHost host;
  CVLHTTPRender render{host, [this] { return page; }};
};

// The first StartDrawing asks the host for buffer 1; a second call while that draw is outstanding
// asks for nothing more.
TEST_F(HttpRenderTest, TwoBuffersAlternateAtMostThirtyTimesASecond) {
  EXPECT_EQ(render.GetPageTexture(), nullptr) << "no page yet";
  render.StartDrawing();
  EXPECT_EQ(host.draws, std::deque<uintptr_t>{1});
  render.StartDrawing();
  EXPECT_EQ(host.draws.size(), 1u) << "already drawing";

  page->pictures = 1;
  host.frameTime = 0.05f;
  // With a frame time of 0.05 s the arrived buffer is shown and the other is asked for at once;
  // with 0.01 s below, nothing new is asked until RequestFrameIfDue.
  host.RunDraws(render);  // buffer 1 arrives: shown, buffer 0 asked for at once
  EXPECT_EQ(render.CurrentIndex(), 1u);
  EXPECT_EQ(host.draws, std::deque<uintptr_t>{0});
  ASSERT_NE(render.GetPageTexture(), nullptr);
  // The clamp in the mouse test puts the largest coordinates at 399 and 299, so (200, 150) is the
  // centre of the picture.
  EXPECT_EQ(orv_test::WebTestHost::PixelAt(render.GetPageTexture(), 200, 150), 0xFFFF0000u);

  page->colour = 0xFF00FF00;
  host.frameTime = 0.01f;
  host.RunDraws(render);  // buffer 0 arrives too soon after: the next is only due
  EXPECT_EQ(render.CurrentIndex(), 0u);
  EXPECT_EQ(orv_test::WebTestHost::PixelAt(render.GetPageTexture(), 0, 0), 0xFF00FF00u);
  EXPECT_TRUE(host.draws.empty());
  // The due request asks for buffer 1 once, and a second call right after asks for nothing.
  render.RequestFrameIfDue();
  EXPECT_EQ(host.draws, std::deque<uintptr_t>{1});
  render.RequestFrameIfDue();
  EXPECT_EQ(host.draws.size(), 1u);
}

// Closing and reopening while a draw is outstanding leaves that one draw, and its answer then asks
// for the next buffer.
TEST_F(HttpRenderTest, ReopeningWhileADrawIsOnItsWayAsksForNoSecond) {
  render.OpenPage("http://tv.example/a");
  render.StartDrawing();
  render.ClosePage("http://tv.example/a");
  render.OpenPage("http://tv.example/b");
  render.StartDrawing();
  EXPECT_EQ(host.draws, std::deque<uintptr_t>{1}) << "one draw at a time";
  page->pictures = 1;
  host.RunDraws(render);
  EXPECT_EQ(host.draws, std::deque<uintptr_t>{0}) << "the answer carries the drawing on";
  EXPECT_NE(render.GetPageTexture(), nullptr);
}

// Repeating the same URL loads it only once; a path that differs by case loads, and so does an
// upper-case scheme.
TEST_F(HttpRenderTest, OnlyWebPagesLoadAndUrlsCompareExactly) {
  const char* refused[] = {
      "file:///etc/passwd", "javascript:alert(1)", "ftp://host/x", "about:config", "", "http:/x"};
  for (const char* url : refused) EXPECT_EQ(render.OpenPage(url), E_INVALIDARG) << url;
  EXPECT_EQ(render.OpenPage(nullptr), E_INVALIDARG);
  EXPECT_EQ(render.OpenPage("http://tv.example/Show"), S_OK);
  EXPECT_EQ(render.OpenPage("http://tv.example/Show"), S_OK);
  EXPECT_EQ(render.OpenPage("http://tv.example/show"), S_OK) << "paths differ by case";
  EXPECT_EQ(render.OpenPage("HTTPS://tv.example/show"), S_OK);
  EXPECT_EQ(page->loads, (std::vector<std::string>{"http://tv.example/Show", "http://tv.example/show",
                                                   "HTTPS://tv.example/show"}));

  render.StartDrawing();
  // ClosePage compares the URL exactly, so the lower-case scheme does not close the page opened
  // with "HTTPS".
  render.ClosePage("https://tv.example/show");
  EXPECT_TRUE(render.Active()) << "another page's close changes nothing";
  render.ClosePage("HTTPS://tv.example/show");
  EXPECT_FALSE(render.Active());
  // Closing loads "about:blank" and drops the page texture.
  EXPECT_EQ(page->loads.back(), "about:blank");
  EXPECT_EQ(render.GetPageTexture(), nullptr);
}

TEST_F(HttpRenderTest, MouseInputIsClampedToThePage) {
  // Packs y into the high 16 bits and x into the low 16.
  auto pack = [](int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | (x & 0xFFFF));
  };
  EXPECT_EQ(render.PostToBrowserWindow(0x0201, 1, pack(200, 150)), S_OK);
  // (-30, 9000) is clamped to (0, 299), and (400, 300) further down to (399, 299); the expected
  // list maps 0x0201, 0x0202 and 0x0200 to press, release and move.
  EXPECT_EQ(render.PostToBrowserWindow(0x0202, 0, pack(-30, 9000)), S_OK);
  EXPECT_EQ(render.PostToBrowserWindow(0x0200, 0, pack(400, 300)), S_OK);
  EXPECT_EQ(render.PostToBrowserWindow(0x0100, 32, 32), E_FAIL) << "keys do not reach pages";
  EXPECT_EQ(render.PostToFlashWindow(0x0201, 1, pack(1, 1)), E_FAIL) << "there are no plug-in windows";
  EXPECT_FALSE(render.FindFlashWindow());
  using T = std::tuple<MouseAction, int, int>;
  EXPECT_EQ(page->mouse, (std::vector<T>{T{MouseAction::kPress, 200, 150}, T{MouseAction::kRelease, 0, 299},
                                         T{MouseAction::kMove, 399, 299}}));
}

TEST_F(HttpRenderTest, UserPagesAndTheEndOfTheBrowser) {
  EXPECT_TRUE(render.ShowUserData("mhttp://tv.example/a", true, 1));
  EXPECT_FALSE(render.ShowUserData("k", false, 1));
  EXPECT_FALSE(render.ShowUserData("kfile:///x", false, 1));
  EXPECT_EQ(page->loads, std::vector<std::string>{"http://tv.example/a"});
  EXPECT_EQ(render.OpenUserPage(nullptr, true, false), E_FAIL);

  // After the browser is quit every page and input call returns E_HANDLE.
  render.QuitHostWindow();
  EXPECT_TRUE(page->destroyed);
  EXPECT_FALSE(render.HasBrowser());
  EXPECT_EQ(render.OpenPage("http://tv.example/b"), E_HANDLE);
  EXPECT_EQ(render.Navigate("http://tv.example/b"), E_HANDLE);
  EXPECT_EQ(render.PostToBrowserWindow(0x0201, 1, 0), E_HANDLE);
  EXPECT_EQ(render.PostToFlashWindow(0x0201, 1, 0), E_HANDLE);
}

// A refused URL neither loads nor starts drawing; an accepted one loads and asks for buffer 1 at
// once.
TEST_F(HttpRenderTest, PageTexturesOpenDrawAndCloseTheirPage) {
  WebRenderPages pages(render);
  pages.OpenPage("file:///etc/passwd");
  EXPECT_TRUE(page->loads.empty());
  EXPECT_FALSE(render.Active()) << "a refused page is not drawn";
  pages.OpenPage("http://tv.example/tv.html");
  EXPECT_EQ(page->loads, std::vector<std::string>{"http://tv.example/tv.html"});
  EXPECT_TRUE(render.Active());
  EXPECT_EQ(host.draws, std::deque<uintptr_t>{1});
  page->pictures = 1;
  host.RunDraws(render);
  // The page texture is the render's own, and closing the page clears it.
  EXPECT_EQ(pages.PageTexture(), render.GetPageTexture());
  EXPECT_NE(pages.PageTexture(), nullptr);
  pages.ClosePage("http://tv.example/tv.html");
  EXPECT_EQ(pages.PageTexture(), nullptr);
}

// With neither a device nor a browser, preparing the buffer still returns S_OK while opening a
// page returns E_HANDLE, and drawing yields no texture.
TEST(HttpRenderStartTest, WithoutDeviceOrBrowserPagesStayEmpty) {
  orv_test::WebTestHost host;
  host.withDevice = false;
  CVLHTTPRender render(host, [] { return nullptr; });
  EXPECT_EQ(render.PrepareBuffer(), S_OK);
  render.StartBrowserThread();
  EXPECT_EQ(render.OpenPage("http://tv.example/"), E_HANDLE);
  render.StartDrawing();
  host.RunDraws(render);
  EXPECT_EQ(render.GetPageTexture(), nullptr);
  render.QuitHostWindow();
}

}  // namespace
