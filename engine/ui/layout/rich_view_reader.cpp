// The rich view's own layout attributes.
#include <strings.h>

#include "engine/ui/layout/layout_host.h"
#include "engine/ui/layout/word_tables.h"
#include "engine/ui/widgets/rich_view/rich_view.h"

namespace VL3D::UI {

// False for a window that is not a rich view or for other names; "autominheight" sets the minimum
// height, and "autoheight" and "readonly" are on only for "true".
bool ReadRichViewAttribute(CVLWnd& window, const char* name, const char* value, ILayoutHost&) {
  auto* view = dynamic_cast<CVLRichView*>(&window);
  if (view == nullptr) return false;
  if (strcasecmp(name, "autoheight") == 0) {
    view->SetAutoHeight(IsTrueWord(value));
  } else if (strcasecmp(name, "autominheight") == 0) {
    view->SetMinHeight(ParseLayoutInt(value));
  } else if (strcasecmp(name, "scrollbarstyle") == 0) {
    view->SetScrollBarStyle(value);
  } else if (strcasecmp(name, "readonly") == 0) {
    view->SetReadOnly(IsTrueWord(value));
  } else {
    return false;
  }
  return true;
}

}  // namespace VL3D::UI
