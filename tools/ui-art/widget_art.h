// Painters of the toolkit's looks: panels, buttons in their four states,
// edit fields, list rows, presence dots and small icons.
#pragma once
#include "tools/ui-art/canvas.h"

namespace orv::art {

void PaintPanel(Canvas& c);
void PaintTitleBar(Canvas& c);
void PaintButtonNormal(Canvas& c);
void PaintButtonHover(Canvas& c);
void PaintButtonPressed(Canvas& c);
void PaintButtonDisabled(Canvas& c);
void PaintEdit(Canvas& c);
void PaintEditFocus(Canvas& c);
void PaintEditLight(Canvas& c);
void PaintEditLightFocus(Canvas& c);
void PaintListHover(Canvas& c);
void PaintListSelected(Canvas& c);
void PaintDivider(Canvas& c);
void PaintDotOnline(Canvas& c);
void PaintDotAway(Canvas& c);
void PaintDotOffline(Canvas& c);
void PaintIconClose(Canvas& c);
void PaintIconMinimize(Canvas& c);
void PaintIconArrowDown(Canvas& c);

}  // namespace orv::art
