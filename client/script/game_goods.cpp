// The bag, buying and presenting goods, the balance; the avatar decoration
// rows answer as with no avatar until the scene gives them bodies.
#include <string>
#include <vector>

#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "client/logic/logic.h"
#include "client/script/game_functions.h"
#include "client/script/game_script_interface.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"

namespace VL3D::Game {
namespace {

// Null when the state was not registered with a logic object or that logic has no home controller,
// so every binding below checks it before use.
CRVHSController* HomeOf(lua_State* L) {
  CRVLogic* logic = LogicOfState(L);
  return logic ? logic->HomeController() : nullptr;
}

// Sets field `name` on the table at the top of the stack. A uint32_t converts to a Lua number
// without loss.
void SetIntegerField(lua_State* L, const char* name, uint32_t value) {
  lua_pushnumber(L, value);
  lua_setfield(L, -2, name);
}

// A whole number in 0 .. 2^32 - 1 read raw from field `name` of the table
// on top of the stack (no metamethod runs).
bool RawWholeField(lua_State* L, const char* name, uint32_t& value) {
  lua_pushstring(L, name);
  lua_rawget(L, -2);
  bool ok = lua_type(L, -1) == LUA_TNUMBER;
  double number = ok ? lua_tonumber(L, -1) : 0;
  lua_pop(L, 1);
  // NaN fails both comparisons, so it is refused along with negatives and anything at or above
  // 2^32. A fraction such as 3.9 passes and is truncated to 3.
  if (!ok || !(number >= 0 && number < 4294967296.0)) return false;
  value = static_cast<uint32_t>(number);
  return true;
}

// Reads the items table at `index`: goods id -> {count =, expire =}. False
// for more than the most entries a request carries or a bad entry.
bool ReadGoods(lua_State* L, int index, std::vector<GoodsEntry>& entries) {
  if (!lua_istable(L, index)) return false;
  lua_pushnil(L);
  // The table index is a positive stack slot, so it stays valid while lua_next pushes the key and
  // value above it.
  while (lua_next(L, index) != 0) {
    GoodsEntry entry;
    // The size check comes first, so a table with one entry more than Home::kMaxGoodsEntries is
    // refused on that extra entry rather than cut short.
    bool ok = entries.size() < Home::kMaxGoodsEntries && lua_type(L, -2) == LUA_TNUMBER && lua_istable(L, -1);
    if (ok) {
      double id = lua_tonumber(L, -2);
      ok = id >= 0 && id < 4294967296.0;
      entry.a = ok ? static_cast<uint32_t>(id) : 0;
    }
    ok = ok && RawWholeField(L, "count", entry.b) && RawWholeField(L, "expire", entry.c);
    // Pops the value and leaves the key for the next lua_next. On failure the key has to go too,
    // so the stack ends as it was found.
    lua_pop(L, 1);
    if (!ok) {
      lua_pop(L, 1);  // the key
      return false;
    }
    entries.push_back(entry);
  }
  // An empty table also counts as failure, so a request never goes out with zero entries.
  return !entries.empty();
}

}  // namespace

int GameRequestBagList(lua_State* L) {
  ScriptArgs args(L);
  auto value = args.Bits(1);
  // The argument is optional: when absent, 0 is sent, but when present and rejected by Bits,
  // nothing is sent.
  if (args.Has(1) && !value) return 0;
  if (CRVHSController* home = HomeOf(L)) home->RequestBagList(value.value_or(0));
  return 0;
}

int GameGetBagList(lua_State* L) {
  CRVHSController* home = HomeOf(L);
  // Returns false until the controller reports the object list received. After that it returns a
  // table keyed by object id, each row holding the record's eight fields.
  if (home == nullptr || !home->ObjectListReceived()) return ReturnBoolean(L, false);
  lua_createtable(L, 0, static_cast<int>(home->Objects().size()));
  for (const auto& [id, record] : home->Objects()) {
    lua_pushnumber(L, id);
    lua_createtable(L, 0, 8);
    SetIntegerField(L, "goodsid", record.goodsId);
    SetIntegerField(L, "classid", record.classId);
    SetIntegerField(L, "count", record.count);
    SetIntegerField(L, "buydate", record.buyDate);
    SetIntegerField(L, "expiredate", record.expireDate);
    SetIntegerField(L, "isingift", record.isInGift);
    SetIntegerField(L, "buyuid", record.buyUid);
    lua_pushlstring(L, record.buyUser.data(), record.buyUser.size());
    lua_setfield(L, -2, "buyuser");
    lua_rawset(L, -3);
  }
  return 1;
}

int GameBuyObject(lua_State* L) {
  ScriptArgs args(L);
  auto text = args.String(2);
  std::vector<GoodsEntry> entries;
  CRVHSController* home = HomeOf(L);
  // Any missing piece returns false and sends nothing. True means only that the request was handed
  // to the controller, which gets a terminated copy of the text.
  if (!text || home == nullptr || !ReadGoods(L, 1, entries)) return ReturnBoolean(L, false);
  std::string copy(*text);
  home->BuyObject(copy.c_str(), entries.data(), static_cast<uint32_t>(entries.size()));
  return ReturnBoolean(L, true);
}

int GamePresentObject(lua_State* L) {
  ScriptArgs args(L);
  auto receiver = args.UserId(1);
  auto text = args.String(3);
  std::vector<GoodsEntry> entries;
  CRVHSController* home = HomeOf(L);
  if (!receiver || !text || home == nullptr || !ReadGoods(L, 2, entries)) return ReturnBoolean(L, false);
  std::string copy(*text);
  home->PresentObject(*receiver, copy.c_str(), entries.data(), static_cast<uint32_t>(entries.size()));
  return ReturnBoolean(L, true);
}

int GameSaveGift(lua_State* L) {
  if (CRVHSController* home = HomeOf(L)) home->SaveGift();
  return 0;
}

int GameQueryBalance(lua_State* L) {
  if (CRVHSController* home = HomeOf(L)) home->QueryBalance();
  return 0;
}

int GameRequestSaveMyDeco(lua_State* L) {
  ScriptArgs args(L);
  CRVHSController* home = HomeOf(L);
  // Entries 1..n go out in order. An entry that is not a number, or lies outside 0..2^32-1, is
  // sent as 0 rather than refused, but a list longer than Home::kDecorationValues sends nothing.
  if (!args.IsTable(1) || home == nullptr) return 0;
  std::vector<uint32_t> values;
  size_t size = lua_objlen(L, 1);
  if (size > Home::kDecorationValues) return 0;
  for (size_t i = 1; i <= size; ++i) {
    lua_rawgeti(L, 1, static_cast<int>(i));
    double value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0;
    lua_pop(L, 1);
    values.push_back(value >= 0 && value < 4294967296.0 ? static_cast<uint32_t>(value) : 0);
  }
  home->RequestSaveMyDeco(values.data(), static_cast<uint32_t>(values.size()));
  return 0;
}

}  // namespace VL3D::Game
