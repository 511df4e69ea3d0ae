// A shared font that text can be measured with: the sprite fonts of the
// render manager are these, and the text buffers hold a reference to one.
#pragma once
#include "engine/object/base_object.h"
#include "platform/text/text_shaper.h"

namespace VL3D {

class CVLMeasuringFont : public CVLBaseObject {
 public:
  // What the font measures with (its "device context"); null when the font
  // has no face.
  virtual platform::text::ITextShaper* Shaper() = 0;
};

}  // namespace VL3D
