// A rich view laid out, scrolled, hovered, clicked and drawn over markup from
// other users' chat. The first eight bytes are the view's size and settings,
// the rest the markup as UTF-16 units. Whatever the markup and sizes, the
// scroll position stays within the range, the hovered link names a link of
// the document, and every font and texture reference comes back when the
// view goes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "tests/engine/ui/rich/rich_fakes.h"

namespace {

using namespace VL3D::UI;

// Names the broken expectation before stopping.
#define Check(condition) CheckAt((condition), __LINE__)
// The Check macro supplies the line, so the message names which expectation broke; abort makes the
// fuzzer keep the input as a crash.
void CheckAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "rich view check failed at line %d\n", line);
  std::abort();
}

// Hears nothing; hands out the scroll bar style.
class QuietOwner final : public IWindowOwner {
 public:
  void OnWindowEvent(CVLWnd&, int32_t, const WindowEventArgs&) override {}
  // Every style name resolves to the one scroll bar built in the test, and to null before it is
  // set.
  CVLWnd* FindStyleWindow(const char*) override { return barStyle; }
  CVLWnd* barStyle = nullptr;
};

// Textures of 16 x 16 for every path but those naming "missing"; each counts
// itself while held.
class CountedTexture final : public IUiTexture {
 public:
  // The shared counter rises on creation and falls in Release, so at the end it equals textures
  // loaded and not yet released.
  explicit CountedTexture(int* live) : live_(live) { ++*live_; }
  void Release() override {
    --*live_;
    delete this;
  }
  bool MakeReady() override { return true; }
  uint32_t ImageWidth() const override { return 16; }
  uint32_t ImageHeight() const override { return 16; }
  bool SurfaceSize(uint32_t& w, uint32_t& h) override {
    w = h = 16;
    return true;
  }
  VL3D::ISpriteTexture* Sprite() override { return nullptr; }

 private:
  int* live_;
};

class CountedResources final : public IUiResources {
 public:
  IUiTexture* LoadTexture(const char* path, bool) override {
    // Paths naming "missing" fail to load, which exercises the view's handling of absent images.
    if (std::strstr(path, "missing") != nullptr) return nullptr;
    return new CountedTexture(&liveTextures);
  }
  // Every font request answers null; NullPainter accepts a null font, so drawing goes through.
  VL3D::CVLSpriteFont* GetFont(const char*, int32_t, uint32_t, uint32_t) override { return nullptr; }
  int liveTextures = 0;
};

class NullPainter final : public IUiPainter {
 public:
  void DrawImage(IUiTexture&, float, const Rect&, int32_t, int32_t, Color) override {}
  void DrawImageStretched(IUiTexture&, float, const Rect&, const Rect&, Color) override {}
  HRESULT DrawTextOutlined(VL3D::CVLSpriteFont*, const char16_t*, int32_t count, const Rect&, uint32_t, Color,
                           Color, int32_t) override {
    // A negative run length is the one thing the painter rejects in text drawing.
    Check(count >= 0);
    return S_OK;
  }
  HRESULT DrawTextShadowed(VL3D::CVLSpriteFont*, const char16_t*, int32_t count, const Rect&, uint32_t, Color,
                           int32_t, int32_t, Color) override {
    Check(count >= 0);
    return S_OK;
  }
};

class FuzzRichResources final : public CVLRichViewResources {
 public:
  explicit FuzzRichResources(IUiResources* resources) : CVLRichViewResources(resources) {}
  // Font acquisition and heights go through the fake, whose held reference count is checked after
  // the view is gone.
  VL3D::CVLMeasuringFont* AcquireFont(const char* face, int32_t size, uint32_t weight,
                                      uint32_t italic) override {
    return fonts.AcquireFont(face, size, weight, italic);
  }
  int32_t FontHeight(VL3D::CVLMeasuringFont* font) override { return fonts.FontHeight(font); }
  orv::test::RichFakeResources fonts;
};

class CountingLinks final : public IRichLinkHandler {
 public:
  // Every click handed to the handler must carry a link name.
  void OnRichLink(CVLWnd&, const char* link, const char*, bool, int32_t, int32_t, int32_t) override {
    Check(link != nullptr);
    ++clicks;
  }
  void QueueRichLayout(CVLWnd&) override { ++queued; }
  int clicks = 0;
  int queued = 0;
};

// Scroll position must stay within 0 to ScrollRange, and the hovered link must be -1 for none or
// an index into the document's links.
void CheckState(const CVLRichView& view) {
  Check(view.ScrollRange() >= 0);
  Check(view.ScrollPosition() >= 0 && view.ScrollPosition() <= view.ScrollRange());
  Check(view.HoveredLink() >= -1 && view.HoveredLink() < static_cast<int32_t>(view.Document().links.size()));
  Check(view.LineCount() >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  // Width takes byte 0 plus the low two bits of byte 1, 0 to 1023; bytes 0x10 and 0x03 give 16 +
  // 768 = 784.
  const int32_t width = data[0] | ((data[1] & 0x03) << 8);
  const int32_t height = data[2] | ((data[3] & 0x03) << 8);
  std::u16string markup;
  // Units are little-endian pairs from byte 8 on; an odd trailing byte is dropped.
  for (size_t i = 8; i + 1 < size; i += 2)
    markup.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

  QuietOwner owner;
  CountedResources resources;
  FuzzRichResources rich{&resources};
  CountingLinks links;
  {
    // The host lives in its own scope so widgets and the fonts and textures they hold are released
    // before the counts below are checked.
    CVLUiHost host{&owner};
    host.SetResources(&resources);
    auto* root = new CVLFrame(&host);
    root->SetSize(1024, 1024, false, false);
    root->SetClosed(false);
    auto* barStyle = new CVLScrollBar(&host);
    // Bar width uses the six high bits of byte 3, 0 to 63, since its low two bits went to height.
    barStyle->SetSize(data[3] >> 2, 40, false, false);
    owner.barStyle = barStyle;
    auto* view = new CVLRichView(&host);
    // Bit 1 of byte 6 picks the styled bar, bit 0 auto height, and the whole byte doubles as
    // signed line spacing, -128 to 127.
    if ((data[6] & 2) != 0) view->SetScrollBarStyle("bar");
    view->SetRichResources(&rich);
    view->SetLinkHandler(&links);
    root->AddChild(view);
    view->SetPosition(8, 8, false, false);
    // A zero width or height becomes one pixel.
    view->SetSize(std::max(width, 1), std::max(height, 1), false, false);
    view->SetImageInsets(data[4] & 7, data[4] >> 5, (data[4] >> 3) & 3, data[5] & 7);
    view->SetInnerMargin(data[5] >> 4);
    view->SetLineSpacing(static_cast<int8_t>(data[6]));
    // The second margin is the high nibble minus 4, giving -4 to 11.
    view->SetTextMargins(data[7] & 0x0F, static_cast<int32_t>(data[7] >> 4) - 4);
    view->SetAutoHeight((data[6] & 1) != 0);
    view->PrepareResources(&resources);
    view->SetTextW(markup.c_str(), true);
    CheckState(*view);

    const Rect r = view->WindowRect();
    // The grid starts two pixels outside the rect so hovering also leaves the view; steps of 7 and
    // 11 keep the moves cheap.
    for (int32_t y = r.top - 2; y <= r.bottom + 2; y += 7) {
      for (int32_t x = r.left - 2; x <= r.right + 2; x += 11) {
        view->OnMouseMove(0, x, y);
        CheckState(*view);
      }
    }
    view->OnLButtonDown(0, r.left + 5, r.top + 5);
    view->OnLButtonUp(0, r.left + 5, r.top + 5);
    // The drag only runs with a shown bar; afterwards the bar's model and the view must agree on
    // the position.
    if (view->BarShown()) {
      const Rect bar = view->ScrollBar()->WindowRect();
      view->OnLButtonDown(0, bar.left, bar.top + 1);
      view->OnMouseMove(1, bar.left, bar.bottom - 1);
      view->OnLButtonUp(0, bar.left, bar.bottom - 1);
      CheckState(*view);
      Check(view->ScrollBar()->Model().Position() == view->ScrollPosition());
    }
    for (int32_t delta : {-120, -1200, 360, 0}) {
      view->OnMouseWheel(0, r.left + 1, r.top + 1, delta);
      CheckState(*view);
    }
    // Each page value, including both int32 extremes, goes through all three scroll calls.
    for (int32_t page : {-1, 0, 7, INT32_MAX, INT32_MIN}) {
      view->SetCurPage(page);
      CheckState(*view);
      view->Scroll(page);
      CheckState(*view);
      view->ScrollToLine(page);
      CheckState(*view);
    }
    NullPainter painter;
    view->Draw(painter, 0.5f);
    view->UpdateContentLayout();
    CheckState(*view);
    // Widths 1 to 3 force extremely narrow relayouts; width + 40 widens past the start.
    for (int32_t newWidth : {1, 2, 3, width / 2 + 1, width + 40}) {
      view->SetWidth(newWidth);
      CheckState(*view);
      view->Draw(painter, 0.0f);
    }
    // The markup is appended a second time, so the document doubles.
    view->AddText(markup.c_str());
    CheckState(*view);
    view->OnMouseLeave(0);
    // Leaving must clear the hover.
    Check(view->HoveredLink() == -1);
    // The view goes with root as its child; the style bar was never added to root, so it is
    // destroyed on its own.
    host.Destroy(root);
    host.Destroy(barStyle);
  }
  // Once the host is gone, every font reference must have been given back.
  Check(rich.fonts.HeldReferences() == 0);
  // Textures no document holds are freed when the resources prune them.
  rich.Prune();
  // Prune frees textures no document holds, so any count left means a texture the view never
  // released.
  Check(resources.liveTextures == 0);
  return 0;
}
