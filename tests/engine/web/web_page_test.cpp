// Real pages under an X server of the test's own (Xvfb): a page served here
// shows in the page texture, a click changes it, and the browser goes
// within its bound while a page still loads. Each test starts its own Xvfb
// on a display number the server picks; without Xvfb the tests are skipped.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/http_render.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "platform/web/offscreen_web_view.h"
#include "tests/engine/web/web_test_host.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"
#include "tests/support/terminating_xvfb.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using VL3D::HTTP::CVLHTTPRender;

using orv::test::StartTerminatingXvfb;

// The web engine's helper processes among this process's descendants (by
// their command names, which begin with "WebKit").
int WebHelperProcesses() {
  std::map<pid_t, std::pair<pid_t, std::string>> processes;  // pid: parent, name
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    processes[pid] = {parent, line.substr(open + 1, close - open - 1)};
  }
  closedir(proc);
  int helpers = 0;
  for (const auto& [pid, process] : processes) {
    pid_t up = process.first;
    while (up > 1 && up != getpid() && processes.count(up)) up = processes[up].first;
    if (up == getpid() && process.second.rfind("WebKit", 0) == 0) ++helpers;
  }
  return helpers;
}

// Answers every request with the page, or never answers at all.
class PageServer {
 public:
  PageServer(std::string page, bool answer) : page_(std::move(page)), answer_(answer) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~PageServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
    for (auto& t : answering_) t.join();
    for (int fd : held_) close(fd);
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Accepted() const { return accepted_.load(); }

 private:
  // Each connection on a thread of its own: the browser may open one it
  // sends nothing on, which must not hold up the one it asks on.
  void Serve() {
    for (;;) {
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      ++accepted_;
      if (!answer_) {
        held_.push_back(fd);
        continue;
      }
      timeval wait{2, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      answering_.emplace_back([this, fd] { Answer(fd); });
    }
  }

  void Answer(int fd) {
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    if (!request.empty()) {
      const std::string reply =
          "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(page_.size()) +
          "\r\nConnection: close\r\n\r\n" + page_;
      (void)!write(fd, reply.data(), reply.size());
    }
    close(fd);
  }

  std::string page_;
  bool answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::thread thread_;
  std::vector<int> held_;
  std::vector<std::thread> answering_;
};

constexpr char kPage[] =
    "<!DOCTYPE html><html><head><style>html,body{margin:0;height:100%;background:#ff0000}</style></head>"
    "<body onmousedown=\"document.documentElement.style.background='#00ff00';"
    "document.body.style.background='#00ff00'\">"
    "<p style=\"margin:0;padding:16px;color:#fff;font:bold 32px sans-serif\">Orvine TV</p></body></html>";

class WebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (StartTerminatingXvfb().empty())
      GTEST_SKIP() << "Xvfb is not installed or did not start: web pages not tested";
    render_.StartBrowserThread();
    ASSERT_TRUE(render_.HasBrowser()) << "no browser under Xvfb";
    ASSERT_EQ(render_.PrepareBuffer(), S_OK);
  }
  void TearDown() override { render_.QuitHostWindow(); }

  // Runs frames until the centre of the page texture has the colour.
  bool WaitForCentre(uint32_t colour, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      host_.RunDraws(render_);
      render_.RequestFrameIfDue();
      platform::gfx::ITexture* texture = render_.GetPageTexture();
      if (texture != nullptr && orv_test::WebTestHost::PixelAt(texture, 200, 150) == colour) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  orv_test::WebTestHost host_;
  CVLHTTPRender render_{host_, [] { return platform::web::OffscreenWebView::Create(); }};
};

TEST_F(WebPageTest, ServedPageShowsAClickChangesItAndTheBrowserGoesWhileLoading) {
  // The browser exists from the start; the web engine's processes come with
  // the first page (a blank one needs none) and go with the browser.
  ASSERT_EQ(render_.Navigate("about:blank"), S_OK);
  EXPECT_EQ(WebHelperProcesses(), 0) << "web helpers before any page was asked for";
  PageServer server(kPage, true);
  ASSERT_EQ(render_.OpenPage(server.Url("/tv/Index.html").c_str()), S_OK);
  render_.StartDrawing();
  ASSERT_TRUE(WaitForCentre(0xFFFF0000u, 30s))
      << "the page never showed red: " << std::hex
      << (render_.GetPageTexture() ? orv_test::WebTestHost::PixelAt(render_.GetPageTexture(), 200, 150) : 0u);

  const intptr_t centre = (150 << 16) | 200;
  EXPECT_EQ(render_.PostToBrowserWindow(0x0201, 1, centre), S_OK);
  EXPECT_EQ(render_.PostToBrowserWindow(0x0202, 0, centre), S_OK);
  ASSERT_TRUE(WaitForCentre(0xFF00FF00u, 10s)) << "the click did not reach the page";
  EXPECT_GT(WebHelperProcesses(), 0) << "a page shows without a web helper process";

  // What the page texture holds, for a person to look at.
  platform::gfx::Image image{CVLHTTPRender::kWidth, CVLHTTPRender::kHeight, {}};
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      image.pixels.push_back(orv_test::WebTestHost::PixelAt(render_.GetPageTexture(), x, y));
    }
  }
  platform::gfx::WritePngFile(image, orv_test::ShotPath("web_page_test.png"));

  // A page that never answers is still loading when the browser is told to go.
  PageServer silent("", false);
  ASSERT_EQ(render_.OpenPage(silent.Url("/never").c_str()), S_OK);
  ASSERT_TRUE(orv_test::WaitUntil(
      "the browser's connection to the silent server", [&] { return silent.Accepted() > 0; },
      [] { std::this_thread::sleep_for(1ms); }, 30000));
  const auto start = std::chrono::steady_clock::now();
  render_.QuitHostWindow();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(CVLHTTPRender::kDestroyTimeoutMs));
  EXPECT_FALSE(render_.HasBrowser());
  EXPECT_TRUE(orv_test::WaitUntil(
      "the web helpers to go with the browser", [] { return WebHelperProcesses() == 0; },
      [] { std::this_thread::sleep_for(10ms); }, 2000, [] { return std::to_string(WebHelperProcesses()); }))
      << "web helpers outlive the browser";
}

// The page texture on the OpenGL device, drawn as the screen of a TV in a
// small scene and read back from the back buffer.
class WebSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (StartTerminatingXvfb().empty())
      GTEST_SKIP() << "Xvfb is not installed or did not start: web pages not tested";
    ASSERT_TRUE(window_.Open("tv", kSceneWidth, kSceneHeight));
    host_.device = window_.device();
    render_.StartBrowserThread();
    ASSERT_TRUE(render_.HasBrowser());
    ASSERT_EQ(render_.PrepareBuffer(), S_OK);
  }
  void TearDown() override {
    render_.QuitHostWindow();
    render_.ReleaseTextures();
    window_.Close();
  }

  // A dark room, the TV's grey case, and the page as its screen.
  platform::gfx::Image DrawScene() {
    namespace gfx = platform::gfx;
    gfx::IDevice& d = *window_.device();
    const gfx::Rect tvCase{30, 20, 30 + 420, 20 + 320};
    d.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF202830u, 1.0f, 0);
    d.Clear(1, &tvCase, gfx::kClearTarget, 0xFF707070u, 1.0f, 0);
    d.BeginScene();
    if (gfx::ITexture* page = render_.GetPageTexture()) {
      const float l = 40 - 0.5f, t = 30 - 0.5f, r = l + 400, b = t + 300;
      const gfx::TransformedVertex quad[4] = {{l, t, 0, 1, 0xFFFFFFFFu, 0, 0},
                                              {r, t, 0, 1, 0xFFFFFFFFu, 1, 0},
                                              {l, b, 0, 1, 0xFFFFFFFFu, 0, 1},
                                              {r, b, 0, 1, 0xFFFFFFFFu, 1, 1}};
      d.SetTexture(0, page);
      d.SetFVF(gfx::kFvfTransformedTextured);
      d.DrawPrimitiveUP(gfx::kPrimitiveTriangleStrip, 2, quad, sizeof quad[0]);
      d.SetTexture(0, nullptr);
    }
    d.EndScene();
    gfx::Image shot;
    d.ReadBackBuffer(shot);
    return shot;
  }

  static constexpr int kSceneWidth = 480;
  static constexpr int kSceneHeight = 360;
  orv::test::GlWindow window_;
  orv_test::WebTestHost host_;
  CVLHTTPRender render_{host_, [] { return platform::web::OffscreenWebView::Create(); }};
};

TEST_F(WebSceneTest, PageShowsAsTheScreenOfATv) {
  PageServer server(kPage, true);
  ASSERT_EQ(render_.OpenPage(server.Url("/tv/Index.html").c_str()), S_OK);
  render_.StartDrawing();
  platform::gfx::Image shot;
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < end) {
    host_.RunDraws(render_);
    render_.RequestFrameIfDue();
    shot = DrawScene();
    if (!shot.pixels.empty() && shot.At(240, 180) == 0xFFFF0000u) break;
    std::this_thread::sleep_for(20ms);
  }
  platform::gfx::WritePngFile(shot, orv_test::ShotPath("web_scene_test.png"));
  ASSERT_FALSE(shot.pixels.empty());
  EXPECT_EQ(shot.At(240, 180), 0xFFFF0000u) << "the page's red in the middle of the screen";
  EXPECT_EQ(shot.At(35, 25), 0xFF707070u) << "the case around it";
  EXPECT_EQ(shot.At(5, 5), 0xFF202830u) << "the room";
}

}  // namespace
