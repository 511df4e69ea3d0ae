// The sampler states of the device's texture stages on the GL side: one GL
// sampler object per stage that draws sample, bound to its texture unit,
// whose filters and address modes follow the stage's states. An object is
// changed only when a state differs from what it holds.
#pragma once
#include <epoxy/gl.h>

#include <array>
#include <cstdint>

#include "platform/gfx/stage_states.h"

namespace platform::gfx {

// GL's minification and magnification filters for the Direct3D filter
// values of one stage (point 1, linear 2, anisotropic 3; mip filter none 0).
struct GlFilterPair {
  GLenum min;
  GLenum mag;
};
GlFilterPair GlFilters(uint32_t min, uint32_t mag, uint32_t mip);
// GL's wrap mode for a Direct3D address mode (wrap 1, mirror 2, clamp 3,
// border 4, mirror once 5); anything else wraps.
GLenum GlAddressMode(uint32_t mode);

class GlSamplers {
 public:
  static constexpr uint32_t kStages = 2;

  // maxAnisotropy: the context's largest degree; 0 without anisotropic filtering.
  explicit GlSamplers(uint32_t maxAnisotropy) : maxAnisotropy_(maxAnisotropy) {}
  ~GlSamplers();
  GlSamplers(const GlSamplers&) = delete;
  GlSamplers& operator=(const GlSamplers&) = delete;

  // Brings the objects of stages 0 to count - 1 up to the table and binds
  // them to their units.
  void Apply(const StageStateTable& states, uint32_t count);

 private:
  struct Held {
    uint32_t min = ~0u, mag = ~0u, mip = ~0u, u = ~0u, v = ~0u, anisotropy = ~0u;
    bool operator==(const Held&) const = default;
  };

  uint32_t maxAnisotropy_;
  std::array<GLuint, kStages> names_{};
  std::array<Held, kStages> held_{};
};

}  // namespace platform::gfx
