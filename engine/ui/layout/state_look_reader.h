// State look elements ("normal", "hover", "pressed", "disabled") of a
// layout: their attributes refine the look a window already has, in a fixed
// order, and a "font" child gives the look a new font description.
#pragma once
#include <tinyxml.h>

namespace VL3D::UI {

class CVLLayoutLoader;
class CVLWnd;
class ILayoutHost;
struct CVLStateLook;

// Reads the element into the look of state (made when the window has none);
// "$name" textures are the loader's named images.
void ReadStateLook(CVLWnd& window, int32_t state, const TiXmlElement* element, ILayoutHost& host,
                   const CVLLayoutLoader& loader);

}  // namespace VL3D::UI
