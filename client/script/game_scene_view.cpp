// The scene's camera, the home's drawing switch and the web view shown in
// the home, as the UI's scripts reach them. Without an attached view every
// row answers as with no scene.
#include <cmath>
#include <string>

#include "client/home/home_view.h"
#include "client/logic/logic.h"
#include "client/script/game_functions.h"
#include "client/script/game_script_interface.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"

namespace VL3D::Game {
namespace {

// Longest page address handed to the web view.
constexpr size_t kVideoUrlMax = 1024;

IHomeView* ViewOf(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  return logic ? logic->HomeView() : nullptr;
}

// A text argument of the string type only (no number read as its text).
bool StringArg(lua_State* L, int index, std::string& out) {
  if (lua_type(L, index) != LUA_TSTRING) return false;
  size_t size = 0;
  const char* text = lua_tolstring(L, index, &size);
  out.assign(text, size);
  return true;
}

int32_t TurnFor(const std::string& direction) {
  if (direction == "left") return kCameraTurnLeft;
  if (direction == "right") return kCameraTurnRight;
  return 0;
}

// Page positions kept to 16 bits each, as a mouse message carries them.
int32_t PagePosition(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::fmax(-32768.0, std::fmin(32767.0, std::trunc(value))));
}

void PostMouse(lua_State* L, bool toPlayer, int minimumArgs) {
  ScriptArgs args(L);
  std::string kind;
  const auto x = args.Number(2), y = args.Number(3);
  const auto flags = args.Bits(4);
  IHomeView* view = ViewOf(L);
  if (view == nullptr || args.Count() < minimumArgs || !StringArg(L, 1, kind) || !x || !y || !flags) return;
  uint32_t message = 0;
  if (kind == "mousemove") message = 0x200;
  if (kind == "lbuttondown") message = 0x201;
  if (kind == "lbuttonup") message = 0x202;
  if (message == 0) return;
  view->PostWebMouse(toPlayer, message, *flags, PagePosition(*x), PagePosition(*y));
}

}  // namespace

int GameMoveCameraOnEditMode(lua_State* L) {
  IHomeView* view = ViewOf(L);
  std::string direction;
  if (view == nullptr || !view->EditMode() || !StringArg(L, 1, direction)) return 0;
  int32_t move = 0;
  if (direction == "front") move = kCameraMoveForward;
  if (direction == "back") move = kCameraMoveBack;
  view->SetCameraMotion(move, TurnFor(direction));
  return 0;
}

int GameEasyFarCamera(lua_State* L) {
  IHomeView* view = ViewOf(L);
  const auto amount = ScriptArgs(L).Number(1);
  // A zoom the camera could not undo (NaN, infinite, beyond a float) is refused.
  if (view != nullptr && amount && std::isfinite(*amount) && std::fabs(*amount) <= 1e6)
    view->ZoomCamera(static_cast<float>(*amount));
  return 0;
}

int GameEasyRotateCamera(lua_State* L) {
  IHomeView* view = ViewOf(L);
  std::string direction;
  if (view != nullptr && StringArg(L, 1, direction)) view->RotateCamera(TurnFor(direction));
  return 0;
}

int GamePlayVideoWeb(lua_State* L) {
  IHomeView* view = ViewOf(L);
  std::string url;
  if (!StringArg(L, 1, url)) return 0;
  if (url.empty() || url.size() > kVideoUrlMax || url.find('\0') != std::string::npos)
    return ReturnBoolean(L, false);
  const auto autoInput = ScriptArgs(L).Boolean(2);
  return ReturnBoolean(L, view != nullptr && view->PlayVideo(url, autoInput.value_or(false)));
}

// The home has no television object to show the page on yet.
int GameSyncVideoWebOnTV(lua_State* L) {
  return ReturnBoolean(L, false);
}

int GamePostMessageToFlashControl(lua_State* L) {
  PostMouse(L, true, 4);
  return 0;
}

int GamePostMessageToWebControl(lua_State* L) {
  PostMouse(L, false, 5);
  return 0;
}

int GameRequestRenderHome(lua_State* L) {
  IHomeView* view = ViewOf(L);
  const auto on = ScriptArgs(L).Boolean(1);
  if (view != nullptr && on) view->SetRenderHome(*on);
  return 0;
}

int GameIsRenderingHome(lua_State* L) {
  IHomeView* view = ViewOf(L);
  return ReturnBoolean(L, view != nullptr && view->RenderHome());
}

}  // namespace VL3D::Game
