// GetTimeInfo, GetTimeStamp and GetNowTime: seconds since 1970-01-01 UTC and
// the local calendar time.
#include <ctime>

#include "engine/script/bindings/args.h"
#include "engine/script/bindings/global_functions.h"

namespace VL3D {

int ScriptGetTimeInfo(lua_State* L) {
  ScriptArgs args(L);
  // The seconds come from the last argument, so extra leading arguments are ignored.
  auto seconds = args.Int(args.Count());
  if (!seconds) return 0;
  time_t time = *seconds;
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return 0;
  // The year is stored as years since 1900 and the month from 0, so both are shifted back. A
  // tm_year of 124 with tm_mon 0 is pushed as 2024, 1.
  const int fields[] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
  for (int field : fields) lua_pushinteger(L, field);
  return 6;
}

int ScriptGetTimeStamp(lua_State* L) {
  ScriptArgs args(L);
  if (args.Count() < 6) return 0;
  int32_t values[6];
  for (int i = 0; i < 6; ++i) {
    auto value = args.Int(i + 1);
    if (!value) return 0;
    values[i] = *value;
  }
  std::tm local{};
  // Far-off years overflow tm_year: refuse them.
  if (values[0] < 1900 || values[0] > 1000000) return 0;
  local.tm_year = values[0] - 1900;
  // The month is given as 1 to 12. mktime normalises fields out of range, so month 13 becomes
  // January of the next year.
  local.tm_mon = values[1] - 1;
  local.tm_mday = values[2];
  local.tm_hour = values[3];
  local.tm_min = values[4];
  local.tm_sec = values[5];
  // Telling mktime that no daylight saving applies makes it read the fields as standard time.
  local.tm_isdst = 0;
  time_t stamp = std::mktime(&local);
  // mktime returns -1 when the time cannot be represented, and nothing is returned then.
  if (stamp == static_cast<time_t>(-1)) return 0;
  lua_pushnumber(L, static_cast<lua_Number>(stamp));
  return 1;
}

int ScriptGetNowTime(lua_State* L) {
  // Seconds since the epoch, pushed as a Lua number.
  lua_pushnumber(L, static_cast<lua_Number>(std::time(nullptr)));
  return 1;
}

}  // namespace VL3D
