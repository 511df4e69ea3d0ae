// Painters of the demo's own pictures: the logo with the product name drawn
// from strokes, and the login window's backdrop.
#pragma once
#include "tools/ui-art/canvas.h"

namespace orv::art {

void PaintLogo(Canvas& c);
void PaintLoginBackdrop(Canvas& c);

}  // namespace orv::art
