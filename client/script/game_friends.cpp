// Friends, whispers, the personal configuration and entering homes.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "client/logic/logic.h"
#include "client/script/game_functions.h"
#include "client/script/game_script_interface.h"
#include "client/script/personal_config_build.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"

namespace VL3D::Game {
namespace {

// Null only when the state has no logic; the IM controller is held by reference inside the logic.
CRVIMController* ImOf(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  return logic ? &logic->IMController() : nullptr;
}

// The list's user ids in rising order, so scripts see a stable order.
std::vector<uint32_t> SortedIds(const CRVIMController::UserList& list) {
  std::vector<uint32_t> ids;
  ids.reserve(list.size());
  for (const auto& entry : list) ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

// Returns three values: the table of {uid, state} rows sorted by id, the row count, and how many
// have a state from 1 to 4. For example, states {0, 2, 5} count 1 online. The at() lookup finds
// each id, since the ids come from the same list.
int GameGetFriendList(lua_State* L) {
  CRVIMController* im = ImOf(L);
  if (im == nullptr) return 0;
  const CRVIMController::UserList& friends = im->FriendList();
  lua_createtable(L, static_cast<int>(friends.size()), 0);
  int index = 0;
  int online = 0;
  for (uint32_t id : SortedIds(friends)) {
    uint32_t state = friends.at(id);
    if (state >= 1 && state <= 4) ++online;
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, id);
    lua_setfield(L, -2, "uid");
    lua_pushnumber(L, state);
    lua_setfield(L, -2, "state");
    lua_rawseti(L, -2, ++index);
  }
  lua_pushinteger(L, index);
  lua_pushinteger(L, online);
  return 3;
}

int GameGetBlackList(lua_State* L) {
  CRVIMController* im = ImOf(L);
  if (im == nullptr) return 0;
  lua_createtable(L, static_cast<int>(im->BlackList().size()), 0);
  int index = 0;
  for (uint32_t id : SortedIds(im->BlackList())) {
    lua_pushnumber(L, id);
    lua_rawseti(L, -2, ++index);
  }
  return 1;
}

// Gives no result for any arguments.
int GameGetUserInfo(lua_State*) {
  return 0;
}

// Arguments are read from the end, so the last three are target, number and text, and any leading
// arguments are ignored. With fewer than three arguments there is no result.
int GameSendWhisper(lua_State* L) {
  ScriptArgs args(L);
  int last = args.Count();
  auto target = args.UserId(last - 2);
  auto second = args.Number(last - 1);
  auto text = args.String(last);
  CRVLogic* logic = LogicOfState(L);
  if (last < 3 || !target || !second || !text || logic == nullptr) return 0;
  // False when nothing went out, so the UI does not show it as sent: an
  // empty or too long text, or no IM login yet (whispers wait for it, as
  // the other IM requests do).
  if (text->empty() || !logic->IMController().Gated()) return ReturnBoolean(L, false);
  // The copy gives a zero-terminated string for c_str, which the argument view need not be.
  std::string copy(*text);
  return ReturnBoolean(L, logic->IMController().SendWhisper(*target, copy.c_str()));
}

int GameInsertFriend(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.UserId(1);
  auto state = args.Bits(2);
  if (!id || !state) return 0;
  if (CRVIMController* im = ImOf(L)) im->InsertFriend(*id, *state);
  return 0;
}

// The id is taken from the last argument; earlier ones are ignored.
int GameRemoveFriend(lua_State* L) {
  ScriptArgs args(L);
  auto id = args.UserId(args.Count());
  if (!id) return 0;
  if (CRVIMController* im = ImOf(L)) im->RemoveFriend(*id);
  return 0;
}

int GameReadPConfig(lua_State* L) {
  CRVIMController* im = ImOf(L);
  if (im == nullptr) return 0;
  // Six results in a fixed order, one for each personal configuration slot from 0 to 5.
  for (size_t i = 0; i < 6; ++i) {
    std::string text = PersonalConfigText(im->PersonalConfig(), i);
    lua_pushlstring(L, text.data(), text.size());
  }
  return 6;
}

// The last six arguments are the texts. With fewer than six arguments, or any that is not a
// string, nothing is sent and there is no result.
int GameModifyPConfig(lua_State* L) {
  ScriptArgs args(L);
  int first = args.Count() - 5;
  if (first < 1) return 0;
  std::array<std::string_view, 6> texts;
  for (int i = 0; i < 6; ++i) {
    auto text = args.String(first + i);
    if (!text) return 0;
    texts[i] = *text;
  }
  CRVIMController* im = ImOf(L);
  if (im == nullptr) return 0;
  PersonalConfigBlock block = BuildPersonalConfigBlock(texts);
  // The block is built from all six texts before the IM controller is called, so a partial
  // configuration is never sent.
  im->ModifyPConfig(block.data());
  return 0;
}

int GameChangeState(lua_State* L) {
  ScriptArgs args(L);
  auto state = args.Bits(args.Count());
  if (!state) return 0;
  if (CRVIMController* im = ImOf(L)) im->ChangeState(*state);
  return 0;
}

int GameEnterHome(lua_State* L) {
  ScriptArgs args(L);
  auto owner = args.UserId(args.Count());
  if (!owner) return 0;
  // The owner is taken from the last argument, and an empty answer is sent.
  if (CRVIMController* im = ImOf(L)) im->EnterHome(*owner, "");
  return 0;
}

int GameEnterHomeByAns(lua_State* L) {
  ScriptArgs args(L);
  auto owner = args.UserId(1);
  auto answer = args.String(2);
  if (!owner || !answer) return 0;
  // Copied for the same reason as the whisper text: EnterHome needs a zero-terminated string.
  std::string copy(*answer);
  if (CRVIMController* im = ImOf(L)) im->EnterHome(*owner, copy.c_str());
  return 0;
}

}  // namespace VL3D::Game
