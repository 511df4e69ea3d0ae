// What the rich-text parse asks of its view: shared fonts and textures. The
// view answers from the render manager and the resource manager; tests
// answer with fakes.
#pragma once
#include <cstdint>
#include <string>

namespace VL3D {
class CVLBaseObject;
class CVLMeasuringFont;
}  // namespace VL3D

namespace VL3D::UI {

class IRichResources {
 public:
  virtual ~IRichResources() = default;
  // The shared font, with one reference for the caller; null when it cannot
  // be made. face is GBK.
  virtual CVLMeasuringFont* AcquireFont(const char* face, int32_t size, uint32_t weight, uint32_t italic) = 0;
  // The pixel height the font really draws.
  virtual int32_t FontHeight(CVLMeasuringFont* font) = 0;
  // The texture of path, with one reference for the caller; null when it
  // cannot be requested.
  virtual CVLBaseObject* AcquireTexture(const std::u16string& path, bool relativeToProgram) = 0;
  // The size of a loaded texture; false while it is still loading.
  virtual bool TextureSize(CVLBaseObject* texture, int32_t& width, int32_t& height) = 0;
};

}  // namespace VL3D::UI
