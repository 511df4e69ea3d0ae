// MD5, SmartStringFind and CopyToClipboard: functions on script text.
#include <string>

#include "engine/core/md5_hex.h"
#include "engine/core/string_compare.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/host/plugin_manager.h"
#include "platform/text/codepage.h"

namespace VL3D {

int ScriptMD5(lua_State* L) {
  ScriptArgs args(L);
  auto text = args.String(1);
  if (!text) return 0;
  // Holds 32 hex digits plus the terminating zero. A null result from Md5Hex returns nothing.
  char hex[33];
  if (Md5Hex(hex, text->data(), text->size()) == nullptr) return 0;
  lua_pushstring(L, hex);
  return 1;
}

int ScriptSmartStringFind(lua_State* L) {
  ScriptArgs args(L);
  auto text = args.String(1);
  auto pattern = args.String(2);
  bool caseSensitive = true;
  bool good = text.has_value() && pattern.has_value();
  // A third argument that is present but not a boolean spoils the call. Absent, the search is case
  // sensitive.
  if (args.Has(3)) {
    auto flag = args.Boolean(3);
    good = good && flag.has_value();
    if (flag) caseSensitive = *flag;
  }
  int32_t index = -1;
  if (good) {
    // Both strings are read as GBK and widened to UTF-16 before the search.
    std::u16string wideText = platform::text::GbkToUtf16(*text);
    std::u16string widePattern = platform::text::GbkToUtf16(*pattern);
    index = StrFindAfterIndexW(wideText.c_str(), widePattern.c_str(), caseSensitive ? 1 : 0);
  }
  // A bad call pushes -1, so one integer is returned in every case.
  lua_pushinteger(L, index);
  return 1;
}

int ScriptCopyToClipboard(lua_State* L) {
  ScriptArgs args(L);
  auto text = args.String(1);
  if (!text) return 0;
  if (CVLPluginManager* manager = CVLPluginManager::FromState(L)) {
    // The result of SetClipboardText is dropped, and nothing is returned either way.
    manager->Client().SetClipboardText(platform::text::GbkToUtf16(*text));
  }
  return 0;
}

}  // namespace VL3D
