// The three tables of global functions, in the order scripts rely on.
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/host/event_functions.h"

namespace VL3D {

const luaL_Reg kScriptAndClientFunctions[] = {
    {"ImageProcess", Bind<ScriptImageProcess>},
    {"RegisterLinkFirewall", Bind<ScriptRegisterLinkFirewall>},
    {"RegisterLinkCommand", Bind<ScriptRegisterLinkCommand>},
    {"RequestSelColor", Bind<ScriptRequestSelColor>},
    {nullptr, nullptr},
};

const luaL_Reg kUiAndHttpFunctions[] = {
    {"SimpleHttpGet", Bind<ScriptSimpleHttpGet>},
    {"HttpGet", Bind<ScriptHttpGet>},
    {"HttpPost", Bind<ScriptHttpPost>},
    {"HttpPostMIME", Bind<ScriptHttpPostMIME>},
    {nullptr, nullptr},
};

const luaL_Reg kEventAndDialogFunctions[] = {
    {"AddEventHandler", Bind<ScriptAddEventHandler>},
    {"RemoveEventHandler", Bind<ScriptRemoveEventHandler>},
    {"RequestOpenFile", Bind<ScriptRequestOpenFile>},
    {"RequestOpenMultiFiles", Bind<ScriptRequestOpenMultiFiles>},
    {"RequestSaveFile", Bind<ScriptRequestSaveFile>},
    {nullptr, nullptr},
};

}  // namespace VL3D
