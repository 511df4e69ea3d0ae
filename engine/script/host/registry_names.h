// Names under which the UI script state keeps its private tables in the
// registry, the events the host creates itself, and the globals it hides.
// Scripts and saved content rely on these exact strings.
#pragma once
#include <cstddef>

namespace VL3D::ScriptRegistry {

// Event tables live under this prefix followed by the event name.
inline constexpr char kEventPrefix[] = "VLEVENT______";
inline constexpr size_t kEventPrefixLength = sizeof(kEventPrefix) - 1;

// Tables created empty by Init.
inline constexpr char kControlHandlers[] = "CB9e9024fcbca519c0ad73b53af08a6cee";
inline constexpr char kHttpCallbacks[] = "H9TeT9024fcbca519c0ad73b53af08a6ceeP";
inline constexpr char kImageCallbacks[] = "I9MeG9024fcbca519c0ad73b53af08a6ceeP";
inline constexpr char kPluginData[] = "P9LeG9024fcbca519c0ad73b53af08a6cee";
inline constexpr char kSavedTables[] = "P9Fe9024fcbca519c0ad73b53af08a6cee";
inline constexpr char kLinkCommands[] = "LI9CeM9D024fcbca519c0ad73b53af08a6cee";

// Single values (not tables) kept by the request functions.
inline constexpr char kSelectColorCallback[] = "SL9CeM9D024fcbca519c0ad73b53af08a6cee";
inline constexpr char kLinkFirewall[] = "LI9FeW9024fcbca519c0ad73b53af08a6cee";

}  // namespace VL3D::ScriptRegistry

namespace VL3D::ScriptEvents {

// Never raised: its keys are the names of controls that want "ontimer".
inline constexpr char kTick[] = "TICK";
// Never raised: its keys are file-dialog request ids.
inline constexpr char kRequest[] = "REQUEST";
inline constexpr char kMusicUpdate[] = "MUSIC_UPDATE";
// Raised with (source tag, message, 0) after an error in a host callback.
inline constexpr char kScriptError[] = "On_Script_Error";

// Source tags of kScriptError besides a control's name and the empty tag.
inline constexpr char kTagHttpError[] = "Http_Err";
inline constexpr char kTagHttpRequestError[] = "Http_Req_Err";
inline constexpr char kTagImageError[] = "ImgProc_Err";
inline constexpr char kTagLinkFirewall[] = "Link_FireWall";

}  // namespace VL3D::ScriptEvents

namespace VL3D::ScriptContent {

// Defines the table writer used when saved tables are written.
inline constexpr char kSerializeScript[] = "Content\\objlib\\serialize.lua";
// Its globals, moved into the registry by Init so plug-ins cannot call them.
inline constexpr const char* kSerializeGlobals[] = {"serialize_table", "slk", "slt"};

}  // namespace VL3D::ScriptContent
