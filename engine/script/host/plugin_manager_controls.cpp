// The manager's lists of controls it does not own.
#include "engine/script/host/control_lists.h"
#include "engine/script/host/plugin_manager.h"

namespace VL3D {

// A null control is refused here; the remove methods below do no such check and hand any pointer
// to RemoveFromList.
void CVLPluginManager::AddRenderToTexture(UI::CVLRenderToTexture* control) {
  if (control != nullptr) MoveToEnd(renderToTextures_, control);
}

void CVLPluginManager::RemoveRenderToTexture(UI::CVLRenderToTexture* control) {
  RemoveFromList(renderToTextures_, control);
}

void CVLPluginManager::AddRenderToScene(UI::CVLRenderToScene* control) {
  if (control != nullptr) MoveToEnd(renderToScenes_, control);
}

void CVLPluginManager::RemoveRenderToScene(UI::CVLRenderToScene* control) {
  RemoveFromList(renderToScenes_, control);
}

// Unlike the two render lists, which go through MoveToEnd, the layout queue goes through
// AppendOnce; a null view is likewise refused.
void CVLPluginManager::QueueRichViewLayout(UI::CVLRichView* view) {
  if (view != nullptr) AppendOnce(richViewQueue_, view);
}

void CVLPluginManager::UnqueueRichViewLayout(UI::CVLRichView* view) {
  RemoveFromList(richViewQueue_, view);
}

}  // namespace VL3D
