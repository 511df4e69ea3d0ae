// Named script events as native code sees them: created once, raised with
// typed arguments described by a format ("%b" boolean, "%d"/"%u" integer,
// "%s" string, "%f" number). The UI's plug-in manager implements this; tests
// use a recording implementation.
#pragma once
#include <cstdarg>

namespace VL3D {

class IScriptEvents {
 public:
  virtual ~IScriptEvents() = default;
  virtual void CreateEventTable(const char* name) = 0;
  virtual void RaiseEventV(const char* name, const char* format, va_list args) = 0;

  // One argument per format letter; floats arrive promoted to double.
  void RaiseEvent(const char* name, const char* format = "", ...) {
    va_list args;
    va_start(args, format);
    RaiseEventV(name, format, args);
    va_end(args);
  }
};

}  // namespace VL3D
