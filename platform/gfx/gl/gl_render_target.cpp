/*
 * Combines a GL texture's level 0 and a depth-stencil renderbuffer of the same size in one
 * framebuffer. The constructor only registers the target in the shared bindings, and Create must
 * run before Framebuffer is used. The destructor unregisters it and deletes its GL objects only
 * while the device still lives.
 */
#include "platform/gfx/gl/gl_render_target.h"

namespace platform::gfx {

GlRenderTarget::GlRenderTarget(std::shared_ptr<RenderTargetBindings> bindings,
                               std::unique_ptr<GlTexture> texture)
    : bindings_(std::move(bindings)), texture_(std::move(texture)) {
  // live counts the targets still existing over these shared bindings; the destructor decrements
  // it.
  ++bindings_->live;
}

GlRenderTarget::~GlRenderTarget() {
  bindings_->Forget(this);
  --bindings_->live;
  // A device that is gone took its context, and these objects with it.
  if (bindings_->deviceAlive) {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
  }
}

HRESULT GlRenderTarget::Create(uint32_t width, uint32_t height) {
  width_ = width;
  height_ = height;
  glCreateRenderbuffers(1, &depthBuffer_);
  glNamedRenderbufferStorage(depthBuffer_, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                             static_cast<GLsizei>(height));
  glCreateFramebuffers(1, &framebuffer_);
  glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, texture_->Name(), 0);
  glNamedFramebufferRenderbuffer(framebuffer_, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  // An incomplete framebuffer is reported as out of memory; its objects remain, and the destructor
  // deletes them.
  if (glCheckNamedFramebufferStatus(framebuffer_, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace platform::gfx
