// The control hooks of the UI's own windows: a control object is a table
// whose field 0 is a live window of the manager's UI, and new controls come
// from the widget factory and are published like the layout's windows.
#pragma once
#include "engine/script/host/control_hooks.h"

namespace VL3D {

class CVLPluginManager;

ScriptControlHooks MakeControlHooks(CVLPluginManager& manager);

}  // namespace VL3D
