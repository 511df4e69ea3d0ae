// The render loop of the UI's 3D controls: every frame each registered
// render-to-texture control renders its model into its surface, then each
// render-to-scene control advances and renders its scene (its notices run
// script handlers, which may stop or free any control); the surfaces are let
// go of before a device reset and made again after it.
#include <vector>

#include "engine/script/host/control_lists.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/offscreen/offscreen_target.h"
#include "engine/ui/widgets/render_to_scene/render_to_scene.h"
#include "engine/ui/widgets/render_to_texture/render_to_texture.h"

namespace VL3D {

namespace {

// The live windows of a list as it is now: handlers may change the list.
std::vector<UI::WindowRef> TakeRefs(const UI::CVLUiHost& host, const PtrArray& list) {
  std::vector<UI::WindowRef> refs;
  refs.reserve(static_cast<size_t>(list.count));
  for (int32_t i = 0; i < list.count; ++i) refs.push_back(host.Ref(list.At<UI::CVLWnd>(i)));
  return refs;
}

}  // namespace

void CVLPluginManager::OnOffscreenRendering(UI::CVLWnd& window, bool on) {
  if (auto* texture = dynamic_cast<UI::CVLRenderToTexture*>(&window)) {
    on ? AddRenderToTexture(texture) : RemoveRenderToTexture(texture);
  } else if (auto* scene = dynamic_cast<UI::CVLRenderToScene*>(&window)) {
    on ? AddRenderToScene(scene) : RemoveRenderToScene(scene);
  }
}

void CVLPluginManager::RenderOffscreenControls(float dt) {
  if (renderToTextures_.count == 0 && renderToScenes_.count == 0) return;
  platform::gfx::IDevice* device = uiResources_ != nullptr ? uiResources_->Device() : nullptr;
  if (device == nullptr) return;
  // Windows freed by handlers go when the scope closes, after the pass has
  // put back the device's target and freed the surfaces let go of meanwhile.
  UI::CVLUiHost::DispatchScope scope(&uiHost_);
  ::UI::CVLOffscreenPass pass(*device);
  for (const UI::WindowRef& ref : TakeRefs(uiHost_, renderToTextures_)) {
    if (!uiHost_.IsLive(ref) || FindInList(renderToTextures_, ref.window) < 0) continue;
    static_cast<UI::CVLRenderToTexture*>(ref.window)->RenderModel(*device, dt);
  }
  for (const UI::WindowRef& ref : TakeRefs(uiHost_, renderToScenes_)) {
    if (!uiHost_.IsLive(ref) || FindInList(renderToScenes_, ref.window) < 0) continue;
    static_cast<UI::CVLRenderToScene*>(ref.window)->UpdateAndRenderModels(*device, dt);
  }
}

HRESULT CVLPluginManager::OnLostDevice() {
  for (int32_t i = 0; i < renderToTextures_.count; ++i) {
    renderToTextures_.At<UI::CVLRenderToTexture>(i)->ReleaseRenderTargets();
  }
  for (int32_t i = 0; i < renderToScenes_.count; ++i) {
    renderToScenes_.At<UI::CVLRenderToScene>(i)->ReleaseRenderTargets();
  }
  return S_OK;
}

HRESULT CVLPluginManager::OnResetDevice() {
  platform::gfx::IDevice* device = uiResources_ != nullptr ? uiResources_->Device() : nullptr;
  if (device == nullptr) return S_OK;
  for (int32_t i = 0; i < renderToTextures_.count; ++i) {
    renderToTextures_.At<UI::CVLRenderToTexture>(i)->CreateRenderTargets(*device);
  }
  for (int32_t i = 0; i < renderToScenes_.count; ++i) {
    renderToScenes_.At<UI::CVLRenderToScene>(i)->CreateRenderTargets(*device);
  }
  return S_OK;
}

}  // namespace VL3D
