// Home chat, emotions, the users in the current home and their labels.
#include <string>
#include <vector>

#include "client/home/home_controller.h"
#include "client/logic/logic.h"
#include "client/script/game_functions.h"
#include "client/script/game_script_interface.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"

namespace VL3D::Game {
namespace {

// Null when no logic object is registered for the state or it has no home controller.
CRVHSController* HomeOf(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  return logic ? logic->HomeController() : nullptr;
}

}  // namespace

int GameSendHomeMessage(lua_State* L) {
  ScriptArgs args(L);
  auto v1 = args.Bits(1);
  auto v2 = args.Bits(2);
  auto text = args.String(3);
  CRVHSController* home = HomeOf(L);
  // Pushes the controller's returned text as the single result. Any missing argument or controller
  // returns no value.
  if (!v1 || !v2 || !text || home == nullptr) return 0;
  std::string copy(*text);
  lua_pushstring(L, home->SendHomeMessage(*v1, *v2, copy.c_str()));
  return 1;
}

int GameDoHomeEmotion(lua_State* L) {
  ScriptArgs args(L);
  auto value = args.Bits(1);
  auto name = args.String(2);
  // The optional number and flag belong to the avatar's animation, which
  // the request does not carry.
  if (!value || !name) return 0;
  std::string copy(*name);
  // Without a controller the call does nothing.
  if (CRVHSController* home = HomeOf(L)) home->DoHomeEmotion(*value, copy.c_str());
  return 0;
}

int GameIsUserInHome(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.UserId(1);
  CRVHSController* home = HomeOf(L);
  // A bad id returns no value at all, while a missing controller returns false.
  if (!id) return 0;
  return ReturnBoolean(L, home != nullptr && home->IsUserInHome(*id));
}

int GameSetUserDispInfoInHome(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.UserId(1);
  auto first = args.String(2);
  auto second = args.String(5);
  // Arguments 3 and 4 must be numbers but are not passed on, and fewer than five arguments sends
  // nothing.
  if (args.Count() < 5 || !id || !first || !args.Number(3) || !args.Number(4) || !second) return 0;
  std::string a(*first), b(*second);
  if (CRVHSController* home = HomeOf(L)) home->SetUserDispInfoInHome(*id, a.c_str(), b.c_str());
  return 0;
}

int GameGetUserListInHome(lua_State* L) {
  CRVHSController* home = HomeOf(L);
  // Always returns a sequence, empty when there is no controller: ids {7, 9} become {[1] = 7, [2]
  // = 9}.
  std::vector<uint32_t> ids = home ? home->GetUserListInHome() : std::vector<uint32_t>();
  lua_createtable(L, static_cast<int>(ids.size()), 0);
  for (size_t i = 0; i < ids.size(); ++i) {
    lua_pushnumber(L, ids[i]);
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}

int GamePopUserHomeMessage(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.Bits(1);
  auto flag = args.Bits(2);
  auto text = args.String(3);
  // All three arguments are checked before the controller is looked up.
  if (!id || !flag || !text) return 0;
  std::string copy(*text);
  if (CRVHSController* home = HomeOf(L)) home->PopUserHomeMessage(*id, *flag, copy.c_str());
  return 0;
}

int GameGetCurHomeID(lua_State* L) {
  CRVHSController* home = HomeOf(L);
  // Pushes 0 when there is no home controller.
  lua_pushnumber(L, home ? home->CurrentHomeId() : 0);
  return 1;
}

}  // namespace VL3D::Game
