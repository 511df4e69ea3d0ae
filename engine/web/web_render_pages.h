// Page textures ("wr|" + URL) through the web render: opening a page's
// texture opens the page and starts drawing, destroying it closes the page.
#pragma once
#include "engine/resource/texture/texture_environment.h"
#include "engine/web/http_render.h"

namespace VL3D::HTTP {

class WebRenderPages final : public ITextureEnvironment {
 public:
  explicit WebRenderPages(CVLHTTPRender& render) : render_(render) {}
  platform::gfx::IDevice* Device() override { return nullptr; }
  void OpenPage(const char* url) override {
    if (Succeeded(render_.OpenPage(url))) render_.StartDrawing();
  }
  void ClosePage(const char* url) override { render_.ClosePage(url); }
  platform::gfx::ITexture* PageTexture() override { return render_.GetPageTexture(); }

 private:
  CVLHTTPRender& render_;
};

}  // namespace VL3D::HTTP
