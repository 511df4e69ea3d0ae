// Windows without a device: an owner that records every event, a painter
// that records every draw call, and textures of a given size.
#pragma once
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI::testing {

// Formats a rectangle as "(left,top,right,bottom)" so tests compare rectangles as strings and
// failures print readable values; 64 bytes fits four signed 32-bit numbers with their commas and
// brackets.
inline std::string RectText(const Rect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
  return text;
}

// Records "name:event" for every event; a handler may be hung on a
// (name, event) pair to act in the middle of the toolkit's work.
class RecordingOwner : public IWindowOwner {
 public:
  // The line is "name:event", with the event's name looked up in kWindowEventNames by number; with
  // withArgs set, arguments follow in brackets, text as is and the rest as decimals, so arguments
  // 7, "x" and 9 give "W:onchar(7,x,9)", and no arguments add nothing.
  void OnWindowEvent(CVLWnd& window, int32_t event, const WindowEventArgs& args) override {
    std::string line = std::string(window.Name()) + ":" + kWindowEventNames[event];
    if (withArgs) {
      for (int i = 0; i < args.count; ++i) {
        line += i == 0 ? "(" : ",";
        const WindowEventArg& a = args.values[i];
        line += a.kind == WindowEventArg::kText ? std::string(a.text) : std::to_string(a.integer);
      }
      if (args.count > 0) line += ")";
    }
    if (!muted) events.push_back(line);
    // Muting only stops the recording; a handler hung on the pair still runs, and it runs after
    // the line is recorded, so events it raises itself land after the one that triggered it.
    auto it = handlers.find({window.Name(), event});
    if (it != handlers.end()) it->second(window);
  }
  void OnWindowDying(CVLWnd& window) override { dying.push_back(window.Name()); }
  // Unknown names answer nullptr; the map holds the style windows by pointer and never deletes
  // them.
  CVLWnd* FindStyleWindow(const char* name) override {
    auto it = styles.find(name);
    return it == styles.end() ? nullptr : it->second;
  }
  // A second handler for the same name and event replaces the first.
  void On(const std::string& name, int32_t event, std::function<void(CVLWnd&)> handler) {
    handlers[{name, event}] = std::move(handler);
  }
  // Events of one kind, in order.
  std::vector<std::string> Only(const std::string& eventName) const {
    std::vector<std::string> out;
    // The match is a substring search for ":" plus the name, so a shorter name also matches longer
    // events that start with it, such as "onkey" matching "onkeydown".
    for (const auto& e : events) {
      if (e.find(":" + eventName) != std::string::npos) out.push_back(e);
    }
    return out;
  }

  std::vector<std::string> events;
  std::vector<std::string> dying;
  std::map<std::string, CVLWnd*> styles;
  std::map<std::pair<std::string, int32_t>, std::function<void(CVLWnd&)>> handlers;
  bool withArgs = false;
  bool muted = false;
};

// Counts itself in the int that live points to: one up on construction, one down on Release, so a
// count back at zero shows every loaded texture was released. Release ends with delete this, so
// instances must come from new, and live must outlive them.
class FakeTexture final : public IUiTexture {
 public:
  FakeTexture(std::string name, uint32_t width, uint32_t height, uint32_t surfaceWidth,
              uint32_t surfaceHeight, int* live)
      : name(std::move(name)),
        width(width),
        height(height),
        surfaceWidth(surfaceWidth),
        surfaceHeight(surfaceHeight),
        live(live) {
    ++*live;
  }
  void Release() override {
    --*live;
    delete this;
  }
  bool MakeReady() override { return ready; }
  uint32_t ImageWidth() const override { return width; }
  uint32_t ImageHeight() const override { return height; }
  // Writes the sizes even when not ready; only the return value reports readiness, as MakeReady
  // does.
  bool SurfaceSize(uint32_t& w, uint32_t& h) override {
    w = surfaceWidth;
    h = surfaceHeight;
    return ready;
  }
  ISpriteTexture* Sprite() override { return nullptr; }

  std::string name;
  uint32_t width, height, surfaceWidth, surfaceHeight;
  bool ready = true;
  int* live;
};

// Textures by path: "<name>_<w>x<h>.png" gives an image of that size whose
// surface is the next powers of two; paths with "missing" fail.
class FakeResources final : public IUiResources {
 public:
  // Every path is logged, failing ones included. The size comes from the text after the last
  // underscore, read as "%ux%u"; parts that don't parse keep the default 16, so "icon_20x10.png"
  // gives 20 by 10 and "icon_20.png" gives 20 by 16.
  IUiTexture* LoadTexture(const char* path, bool) override {
    std::string p = path;
    loads.push_back(p);
    if (p.find("missing") != std::string::npos) return nullptr;
    unsigned w = 16, h = 16;
    size_t us = p.rfind('_');
    if (us != std::string::npos) std::sscanf(p.c_str() + us + 1, "%ux%u", &w, &h);
    // Smallest power of two not below v: 20 gives 32, 16 stays 16, and 0 or 1 give 1.
    auto pow2 = [](unsigned v) {
      unsigned p2 = 1;
      while (p2 < v) p2 <<= 1;
      return p2;
    };
    // The caller owns the texture and ends it with Release; with padSurfaces set, a 20 by 10 image
    // gets a 32 by 16 surface.
    return new FakeTexture(p, w, h, padSurfaces ? pow2(w) : w, padSurfaces ? pow2(h) : h, &liveTextures);
  }
  CVLSpriteFont* GetFont(const char*, int32_t, uint32_t, uint32_t) override { return nullptr; }

  std::vector<std::string> loads;
  int liveTextures = 0;
  bool padSurfaces = false;
};

// Each draw call becomes one line of text; the texture, font, characters and float argument are
// not recorded, only rectangles, positions, counts, formats and colours, the colours as eight hex
// digits.
class RecordingPainter final : public IUiPainter {
 public:
  void DrawImage(IUiTexture& texture, float, const Rect& source, int32_t x, int32_t y, Color color) override {
    char text[160];
    std::snprintf(text, sizeof text, "sprite %s at (%d,%d) color %08X", RectText(source).c_str(), x, y,
                  color);
    calls.push_back(text);
  }
  void DrawImageStretched(IUiTexture& texture, float, const Rect& source, const Rect& destination,
                          Color color) override {
    char text[160];
    std::snprintf(text, sizeof text, "stretch %s to %s color %08X", RectText(source).c_str(),
                  RectText(destination).c_str(), color);
    calls.push_back(text);
  }
  HRESULT DrawTextOutlined(CVLSpriteFont*, const char16_t*, int32_t count, const Rect& rect, uint32_t format,
                           Color textColor, Color outlineColor, int32_t outlineWidth) override {
    char text[160];
    std::snprintf(text, sizeof text, "text %d in %s format %X color %08X outline %08X width %d", count,
                  RectText(rect).c_str(), format, textColor, outlineColor, outlineWidth);
    calls.push_back(text);
    return S_OK;
  }
  HRESULT DrawTextShadowed(CVLSpriteFont*, const char16_t*, int32_t count, const Rect& rect, uint32_t format,
                           Color textColor, int32_t dx, int32_t dy, Color shadowColor) override {
    char text[160];
    std::snprintf(text, sizeof text, "shadowed %d in %s format %X color %08X shadow %08X by (%d,%d)", count,
                  RectText(rect).c_str(), format, textColor, shadowColor, dx, dy);
    calls.push_back(text);
    return S_OK;
  }
  std::vector<std::string> calls;
};

// A window that shows its text, as the text widgets do.
class TextWindow : public CVLWnd {
 public:
  using CVLWnd::CVLWnd;
  void DrawText(IUiPainter& painter, float) override { DrawWindowText(painter); }
};

// A host with a recording owner, and helpers that make named windows.
class UiTest : public ::testing::Test {
 public:
  UiTest() { host.SetResources(&resources); }

  // Frames are opened with SetClosed(false) after placing; plain windows from Window are left as
  // constructed.
  CVLFrame* Frame(const char* name, CVLFrame* parent, Rect rect) {
    auto* frame = new CVLFrame(&host);
    Place(frame, name, parent, rect);
    frame->SetClosed(false);
    return frame;
  }
  CVLWnd* Window(const char* name, CVLFrame* parent, Rect rect) {
    auto* window = new CVLWnd(&host);
    Place(window, name, parent, rect);
    return window;
  }
  // With a parent, rect is in the same coordinates as the parent's client rectangle and becomes an
  // offset from its top-left corner: client (100,50,...) and rect {110,60,130,70} give position
  // (10,10) and size 20 by 10. Without a parent, rect is used as is. Both are set in pixels, not
  // percent.
  void Place(CVLWnd* window, const char* name, CVLFrame* parent, Rect rect) {
    window->SetName(name);
    if (parent != nullptr) {
      parent->AddChild(window);
      Rect client;
      parent->GetClientRect(client);
      rect = {rect.left - client.left, rect.top - client.top, rect.right - client.left,
              rect.bottom - client.top};
    }
    window->SetPosition(rect.left, rect.top, false, false);
    window->SetSize(rect.right - rect.left, rect.bottom - rect.top, false, false);
  }

  // owner and resources are declared before host so they are built before host{&owner} takes the
  // owner's address, and destroyed after it.
  RecordingOwner owner;
  FakeResources resources;
  CVLUiHost host{&owner};
};

}  // namespace VL3D::UI::testing
