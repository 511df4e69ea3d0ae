// A render target of the OpenGL device: a framebuffer of a GL texture's
// level 0 and a depth-stencil renderbuffer of the same size.
#pragma once
#include <epoxy/gl.h>

#include <memory>

#include "platform/gfx/gl/gl_texture.h"
#include "platform/gfx/render_target.h"

namespace platform::gfx {

class GlRenderTarget final : public IRenderTarget {
 public:
  GlRenderTarget(std::shared_ptr<RenderTargetBindings> bindings, std::unique_ptr<GlTexture> texture);
  ~GlRenderTarget() override;

  // Builds the framebuffer; E_OUTOFMEMORY when GL cannot complete it.
  HRESULT Create(uint32_t width, uint32_t height);

  uint32_t Width() const override { return width_; }
  uint32_t Height() const override { return height_; }
  ITexture* Texture() override { return texture_.get(); }

  GLuint Framebuffer() const { return framebuffer_; }
  bool BelongsTo(const RenderTargetBindings* bindings) const { return bindings_.get() == bindings; }

 private:
  std::shared_ptr<RenderTargetBindings> bindings_;
  std::unique_ptr<GlTexture> texture_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  GLuint framebuffer_ = 0;
  GLuint depthBuffer_ = 0;
};

}  // namespace platform::gfx
