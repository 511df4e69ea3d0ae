// Whether downloaded bytes are a program this machine can start. A body
// that is to replace a program on disk comes from outside (a captive portal's
// page, an answer cut short under a lying length): only a whole ELF file of
// this machine's kind may go over a working program.
#pragma once
#include <string_view>

namespace platform::process {

enum class ProgramImageCheck {
  kWhole,           // a whole program of this machine
  kNotElf,          // too short for an ELF header, or no ELF magic
  kOtherKind,       // another class, byte order or ELF version
  kOtherMachine,    // built for another processor
  kNotProgram,      // a relocatable object, a core file or another type
  kTablesOutside,   // a header table, or a loaded segment, reaches past the bytes
  kBadTableLayout,  // a header table with entries of the wrong size, or no program headers
};

// Reads nothing outside bytes; every offset and size sum is checked in 64 bits.
ProgramImageCheck CheckProgramImage(std::string_view bytes);

inline bool IsWholeProgramImage(std::string_view bytes) {
  return CheckProgramImage(bytes) == ProgramImageCheck::kWhole;
}

}  // namespace platform::process
