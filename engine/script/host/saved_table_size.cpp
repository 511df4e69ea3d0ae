#include "engine/script/host/saved_table_size.h"

#include <unordered_map>
#include <unordered_set>

namespace VL3D {
namespace {

class SavedTextWalk {
 public:
  SavedTextWalk(lua_State* L, uint64_t limit) : L_(L), limit_(limit) {}

  // Counts the table on top of the stack (left there). *closed is cleared
  // when the count depends on the way down: something below led back to a
  // table on it, or the walk was cut short.
  void Table(int depth, bool* closed);

  SavedTextEstimate Estimate() const { return {counted_, shared_}; }

 private:
  bool Stopped() const { return counted_ > limit_ || steps_ > limit_; }
  // Counts the entry whose key and value are on top of the stack.
  void Entry(int depth, bool* closed);

  lua_State* L_;
  uint64_t limit_;
  uint64_t counted_ = 0;
  uint64_t steps_ = 0;
  bool shared_ = false;
  std::unordered_set<const void*> seen_;
  std::unordered_set<const void*> onTheWay_;
  // Tables whose count holds wherever they are met: nothing below them leads
  // back up, so a table shared at every level costs one walk per table.
  std::unordered_map<const void*, uint64_t> closedCounts_;
};

void SavedTextWalk::Table(int depth, bool* closed) {
  const void* table = lua_topointer(L_, -1);
  if (!seen_.insert(table).second) shared_ = true;
  if (auto known = closedCounts_.find(table); known != closedCounts_.end()) {
    counted_ += known->second;
    return;
  }
  const uint64_t start = counted_;
  counted_ += 2;  // the braces
  bool tableClosed = true;
  onTheWay_.insert(table);
  lua_pushnil(L_);
  for (;;) {
    if (Stopped()) {
      lua_pop(L_, 1);  // the key of the unfinished walk
      tableClosed = false;
      break;
    }
    if (lua_next(L_, -2) == 0) break;
    ++steps_;
    Entry(depth, &tableClosed);
    lua_pop(L_, 1);
  }
  onTheWay_.erase(table);
  if (tableClosed) {
    closedCounts_.emplace(table, counted_ - start);
  } else {
    *closed = false;
  }
}

void SavedTextWalk::Entry(int depth, bool* closed) {
  uint64_t key = 0;  // a number or boolean key may be positional: no text
  switch (lua_type(L_, -2)) {
    case LUA_TSTRING:
      key = lua_objlen(L_, -2) + 1;
      break;
    case LUA_TNUMBER:
    case LUA_TBOOLEAN:
      break;
    default:
      return;  // not data: the writer leaves the entry out
  }
  switch (lua_type(L_, -1)) {
    case LUA_TSTRING:
      counted_ += key + lua_objlen(L_, -1) + 2;
      return;
    case LUA_TNUMBER:
      counted_ += key + 1;
      return;
    case LUA_TBOOLEAN:
      counted_ += key + 4;
      return;
    case LUA_TTABLE:
      break;
    default:
      return;
  }
  if (onTheWay_.count(lua_topointer(L_, -1)) != 0 || depth >= kSavedTableWalkDepth ||
      !lua_checkstack(L_, 3)) {
    *closed = false;
    return;
  }
  counted_ += key;
  Table(depth + 1, closed);
}

}  // namespace

SavedTextEstimate EstimateSavedText(lua_State* L, int index, uint64_t limit) {
  if (!lua_istable(L, index) || !lua_checkstack(L, 3)) return {};
  lua_pushvalue(L, index);
  SavedTextWalk walk(L, limit);
  bool closed = true;
  walk.Table(0, &closed);
  lua_pop(L, 1);
  return walk.Estimate();
}

}  // namespace VL3D
