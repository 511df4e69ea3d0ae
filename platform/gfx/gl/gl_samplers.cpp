/*
 * Maps Direct3D filter and address values to GL enums and keeps one sampler object per stage in
 * step with the stage state table. Apply reads six states per stage, rewrites the object's
 * parameters only when they differ from the cached copy, and binds the object to the unit of the
 * same number on every call.
 */
#include "platform/gfx/gl/gl_samplers.h"

#include <algorithm>

namespace platform::gfx {

namespace {

constexpr uint32_t kAddressWrap = 1;
constexpr uint32_t kAddressMirror = 2;
constexpr uint32_t kAddressClamp = 3;
constexpr uint32_t kAddressBorder = 4;
constexpr uint32_t kAddressMirrorOnce = 5;

uint32_t Read(const StageStateTable& states, uint32_t stage, uint32_t type) {
  uint32_t value = 0;
  states.GetSampler(stage, type, value);
  return value;
}

}  // namespace

// Anisotropic counts as linear because of >=: min 3, mag 1, mip 2 gives GL_LINEAR_MIPMAP_LINEAR
// and GL_NEAREST. A mip filter of 0 keeps a filter without mipmaps.
GlFilterPair GlFilters(uint32_t min, uint32_t mag, uint32_t mip) {
  const bool linearMin = min >= kFilterLinear;
  GLenum minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
  if (mip == kFilterPoint) minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (mip >= kFilterLinear) minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  return {minFilter, mag >= kFilterLinear ? GLenum{GL_LINEAR} : GLenum{GL_NEAREST}};
}

GLenum GlAddressMode(uint32_t mode) {
  switch (mode) {
    case kAddressMirror:
      return GL_MIRRORED_REPEAT;
    case kAddressClamp:
      return GL_CLAMP_TO_EDGE;
    case kAddressBorder:
      return GL_CLAMP_TO_BORDER;
    case kAddressMirrorOnce:
      return GL_MIRROR_CLAMP_TO_EDGE;
    case kAddressWrap:
    default:
      return GL_REPEAT;
  }
}

GlSamplers::~GlSamplers() {
  for (GLuint name : names_) {
    if (name) glDeleteSamplers(1, &name);
  }
}

void GlSamplers::Apply(const StageStateTable& states, uint32_t count) {
  // Stages at or past kStages are ignored, and a count of 0 does nothing.
  for (uint32_t stage = 0; stage < std::min(count, kStages); ++stage) {
    // A stage's sampler object is created the first time Apply reaches that stage.
    if (!names_[stage]) glCreateSamplers(1, &names_[stage]);
    const GLuint name = names_[stage];
    Held want{Read(states, stage, kSampMinFilter), Read(states, stage, kSampMagFilter),
              Read(states, stage, kSampMipFilter), Read(states, stage, kSampAddressU),
              Read(states, stage, kSampAddressV),  Read(states, stage, kSampMaxAnisotropy)};
    // held_ starts with ~0u in every field, and the object is rewritten only when one of the six
    // values differs from the cache.
    if (!(want == held_[stage])) {
      const GlFilterPair filters = GlFilters(want.min, want.mag, want.mip);
      glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filters.min));
      glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filters.mag));
      glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(GlAddressMode(want.u)));
      glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(GlAddressMode(want.v)));
      // With maxAnisotropy_ 0 the parameter is never set. Otherwise the requested degree is
      // clamped: 16 with a maximum of 8 gives 8, and 0 gives 1.
      if (maxAnisotropy_ > 0) {
        // Only an anisotropic filter asks for more than one sample.
        const bool wanted = want.min == kFilterAnisotropic || want.mag == kFilterAnisotropic;
        const float degree =
            wanted ? static_cast<float>(std::clamp<uint32_t>(want.anisotropy, 1, maxAnisotropy_)) : 1.0f;
        glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, degree);
      }
      held_[stage] = want;
    }
    // Binding happens on every call, whether or not the parameters changed.
    glBindSampler(stage, name);
  }
}

}  // namespace platform::gfx
