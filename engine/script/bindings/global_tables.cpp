// The three tables of global functions, in the order scripts rely on.
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/host/event_functions.h"

namespace VL3D {

// Scripts call these functions by the names in the first column, case included (lowercase
// "getglobal", uppercase "BIT32_" names). Each function is wrapped in Bind, and the null row ends
// the table.
const luaL_Reg kScriptAndClientFunctions[] = {
    {"getglobal", Bind<ScriptGetGlobal>},
    {"ExecScriptFile", Bind<ScriptExecScriptFile>},
    {"GetTimeInfo", Bind<ScriptGetTimeInfo>},
    {"GetTimeStamp", Bind<ScriptGetTimeStamp>},
    {"GetNowTime", Bind<ScriptGetNowTime>},
    {"BIT32_AND", Bind<ScriptBit32And>},
    {"BIT32_OR", Bind<ScriptBit32Or>},
    {"BIT32_NOT", Bind<ScriptBit32Not>},
    {"BIT32_SHL", Bind<ScriptBit32Shl>},
    {"BIT32_SHR", Bind<ScriptBit32Shr>},
    {"BIT32_SET", Bind<ScriptBit32Set>},
    {"BIT32_UNSET", Bind<ScriptBit32Unset>},
    {"BIT32_CHECK", Bind<ScriptBit32Check>},
    {"MD5", Bind<ScriptMD5>},
    {"ImageProcess", Bind<ScriptImageProcess>},
    {"RegisterLinkFirewall", Bind<ScriptRegisterLinkFirewall>},
    {"RegisterLinkCommand", Bind<ScriptRegisterLinkCommand>},
    {"GetCursorPos", Bind<ScriptGetCursorPos>},
    {"ExitClient", Bind<ScriptExitClient>},
    {"PlayMusic", Bind<ScriptPlayMusic>},
    {"PlaySound", Bind<ScriptPlaySound>},
    {"PauseMusic", Bind<ScriptPauseMusic>},
    {"StopMusic", Bind<ScriptStopMusic>},
    {"SetMusicLoopMode", Bind<ScriptSetMusicLoopMode>},
    {"SetMusicVolume", Bind<ScriptSetMusicVolume>},
    {"CopyToClipboard", Bind<ScriptCopyToClipboard>},
    {"SetHitTestCaptionRect", Bind<ScriptSetHitTestCaptionRect>},
    {"SetHitTestSizeBoxSize", Bind<ScriptSetHitTestSizeBoxSize>},
    {"GetFPS", Bind<ScriptGetFPS>},
    {"SmartStringFind", Bind<ScriptSmartStringFind>},
    {"RequestSelColor", Bind<ScriptRequestSelColor>},
    {"FlashWindow", Bind<ScriptFlashWindow>},
    {nullptr, nullptr},
};

// Control creation, tool-tips and the four HTTP requests, whose results arrive through callbacks.
const luaL_Reg kUiAndHttpFunctions[] = {
    {"CreateUIControl", Bind<ScriptCreateUIControl>},
    {"ActiveToolTip", Bind<ScriptActiveToolTip>},
    {"InactiveToolTip", Bind<ScriptInactiveToolTip>},
    {"SimpleHttpGet", Bind<ScriptSimpleHttpGet>},
    {"HttpGet", Bind<ScriptHttpGet>},
    {"HttpPost", Bind<ScriptHttpPost>},
    {"HttpPostMIME", Bind<ScriptHttpPostMIME>},
    {nullptr, nullptr},
};

// The event handler functions come from the host's event functions. The file dialogs are here,
// while RequestSelColor sits in the first table.
const luaL_Reg kEventAndDialogFunctions[] = {
    {"AddEventHandler", Bind<ScriptAddEventHandler>},
    {"RemoveEventHandler", Bind<ScriptRemoveEventHandler>},
    {"RequestOpenFile", Bind<ScriptRequestOpenFile>},
    {"RequestOpenMultiFiles", Bind<ScriptRequestOpenMultiFiles>},
    {"RequestSaveFile", Bind<ScriptRequestSaveFile>},
    {"GetRelativePath", Bind<ScriptGetRelativePath>},
    {nullptr, nullptr},
};

}  // namespace VL3D
