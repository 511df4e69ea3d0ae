// The global functions of the UI state, by group, and the three tables that
// register them in the order scripts see them. Each function follows the
// bindings' rules (binding.h): arguments checked in order with ScriptArgs,
// nothing raised, a bad call returns nothing, nil or false.
#pragma once
#include <lua.hpp>

namespace VL3D {

// Scripts and the client (global_client.cpp).
int ScriptGetGlobal(lua_State* L);
int ScriptExecScriptFile(lua_State* L);
int ScriptGetRelativePath(lua_State* L);
int ScriptGetCursorPos(lua_State* L);
int ScriptExitClient(lua_State* L);
int ScriptSetHitTestCaptionRect(lua_State* L);
int ScriptSetHitTestSizeBoxSize(lua_State* L);
int ScriptGetFPS(lua_State* L);
int ScriptFlashWindow(lua_State* L);
// Time (global_time.cpp).
int ScriptGetTimeInfo(lua_State* L);
int ScriptGetTimeStamp(lua_State* L);
int ScriptGetNowTime(lua_State* L);
// Bits (global_bits.cpp).
int ScriptBit32And(lua_State* L);
int ScriptBit32Or(lua_State* L);
int ScriptBit32Not(lua_State* L);
int ScriptBit32Shl(lua_State* L);
int ScriptBit32Shr(lua_State* L);
int ScriptBit32Set(lua_State* L);
int ScriptBit32Unset(lua_State* L);
int ScriptBit32Check(lua_State* L);
// Text, MD5 and the clipboard (global_text.cpp).
int ScriptMD5(lua_State* L);
int ScriptSmartStringFind(lua_State* L);
int ScriptCopyToClipboard(lua_State* L);
// Music and sounds (global_music.cpp).
int ScriptPlayMusic(lua_State* L);
int ScriptPlaySound(lua_State* L);
int ScriptPauseMusic(lua_State* L);
int ScriptStopMusic(lua_State* L);
int ScriptSetMusicLoopMode(lua_State* L);
int ScriptSetMusicVolume(lua_State* L);
// Controls and tool-tips (global_controls.cpp).
int ScriptCreateUIControl(lua_State* L);
int ScriptActiveToolTip(lua_State* L);
int ScriptInactiveToolTip(lua_State* L);
// HTTP (global_http.cpp).
int ScriptSimpleHttpGet(lua_State* L);
int ScriptHttpGet(lua_State* L);
int ScriptHttpPost(lua_State* L);
int ScriptHttpPostMIME(lua_State* L);
// Image jobs (global_images.cpp).
int ScriptImageProcess(lua_State* L);
// Dialogs and links (global_dialogs.cpp).
int ScriptRequestOpenFile(lua_State* L);
int ScriptRequestOpenMultiFiles(lua_State* L);
int ScriptRequestSaveFile(lua_State* L);
int ScriptRequestSelColor(lua_State* L);
int ScriptRegisterLinkFirewall(lua_State* L);
int ScriptRegisterLinkCommand(lua_State* L);

// The tables, each ending in a null row.
extern const luaL_Reg kScriptAndClientFunctions[];
extern const luaL_Reg kUiAndHttpFunctions[];
extern const luaL_Reg kEventAndDialogFunctions[];

}  // namespace VL3D
