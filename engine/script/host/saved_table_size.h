// How much text a saved table takes at the least. A saved file is a table
// constructor, which cannot say that two entries hold the same table: a
// sub-table is written out again at each reference, so a table that shares
// its sub-tables level after level is written out exponentially many times.
// The walk measures that before anything is written, goes down each table as
// the writer does (a table already on the way down is left out, as the writer
// must leave it to end) and stops once the text is known to be too large.
#pragma once
#include <lua.hpp>

#include <cstdint>

namespace VL3D {

// Tables nested deeper than this below the saved table are not counted.
inline constexpr int kSavedTableWalkDepth = 200;

struct SavedTextEstimate {
  // At most the bytes any constructor of the table takes: of each entry whose
  // key and value are data, a string key's name and '=', and the value (a
  // string and its quotes, one digit, "true", or a table's braces and
  // entries). Counting stops once it passes the limit.
  uint64_t bytes = 0;
  // Some sub-table was reached by more than one way down.
  bool shared = false;
};

// Walks the table at `index` with raw access only (runs no script and
// allocates nothing in the state), counting no further than past `limit`
// and looking at no more than `limit` entries in all.
SavedTextEstimate EstimateSavedText(lua_State* L, int index, uint64_t limit);

}  // namespace VL3D
