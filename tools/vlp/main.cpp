// vlp: packs, reads, checks and rebuilds packages.
#include "tools/vlp/commands.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

// Printed together with kHelp; its lines repeat each command's own usage string (such as
// kCreateUsage), so the two need changing together.
const char kUsage[] =
    "usage:\n"
    "  vlp create PACKAGE FOLDER [--base-relative] [--deflate EXT,EXT...]\n"
    "  vlp cat PACKAGE MEMBER\n"
    "  vlp verify PACKAGE [--against LIST]\n"
    "  vlp versions FOLDER\n"
    "  vlp apply PACKAGE CHANGES-FOLDER VERSION-LIST-OLD VERSION-LIST-NEW OUT\n"
    "  vlp help\n";

const char kHelp[] =
    "\n"
    "Packages (.vlp) hold the engine's files under their engine names: the path\n"
    "below the packed folder with backslashes, in GBK. Names on the command line\n"
    "and in output are UTF-8; '/' and '\\' both separate folders.\n"
    "\n"
    "  create    packs every file below FOLDER into PACKAGE; a member is named by\n"
    "            its path below FOLDER (FOLDER/Content/ui/a.lua is \"Content\\ui\\a.lua\").\n"
    "            --base-relative: names are relative to FOLDER itself and the\n"
    "            package's own name (without \".vlp\") stands in front of them when\n"
    "            they are looked up, as component packages are made: \"7.vlp\" made\n"
    "            from \"com/7\" answers \"7\\main.lua\".\n"
    "            --deflate: the extensions to compress (default lua,png,xml,mdx,dds).\n"
    "  cat       writes one member's bytes to standard output.\n"
    "  verify    checks that every member can be read (inflated where deflated).\n"
    "            --against LIST: also checks each member that LIST names against\n"
    "            its digest (the MD5 text), and names those that differ. LIST is a\n"
    "            version file such as config.vlp or a list as \"vlp versions\" prints.\n"
    "  versions  prints the version list of FOLDER: one \"name:md5\" line per file.\n"
    "  apply     rebuilds PACKAGE into OUT with the changes between two version\n"
    "            lists; changed files are read from CHANGES-FOLDER.\n";

// Accepts three spellings; main limits where the bare word "help" counts.
bool IsHelp(const char* word) {
  return std::strcmp(word, "help") == 0 || std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0;
}

}  // namespace

namespace vlp {

// Exit code 1 is kept for failures of the work itself; Usage, UnknownOption and main return 2 for
// bad command lines.
int Fail(const std::string& message) {
  std::fprintf(stderr, "vlp: %s\n", message.c_str());
  return 1;
}

int Usage(const char* line) {
  std::fprintf(stderr, "vlp: missing or extra arguments (usage: vlp %s)\n", line);
  return 2;
}

// Only a leading "--" counts, so "-" and other single-dash words pass as arguments; "-h" never
// gets here because main treats it as help anywhere.
const std::string* FirstOption(const Args& args) {
  for (const std::string& arg : args) {
    if (arg.rfind("--", 0) == 0) return &arg;
  }
  return nullptr;
}

int UnknownOption(const std::string& option, const char* line) {
  std::fprintf(stderr, "vlp: unknown option '%s' (usage: vlp %s)\n", option.c_str(), line);
  return 2;
}

}  // namespace vlp

int main(int argc, char** argv) {
  // No command word at all is a command-line error, exit code 2.
  if (argc < 2) {
    std::fputs("vlp: expected a command (vlp help lists them)\n", stderr);
    return 2;
  }
  // "vlp help", and --help after any command.
  for (int i = 1; i < argc; ++i) {
    // "help" counts only as the command word, so "vlp cat pkg help" reads a member named help,
    // while "vlp cat pkg --help" prints help. This scan runs before the command lookup, so --help
    // wins even after an unknown command.
    if (IsHelp(argv[i]) && (i == 1 || std::strcmp(argv[i], "help") != 0)) {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
  }
  // Everything after the command word; argv[1] itself is matched against the table below.
  const vlp::Args args(argv + 2, argv + argc);
  const struct {
    const char* name;
    int (*run)(const vlp::Args&);
  } commands[] = {{"create", vlp::Create},
                  {"cat", vlp::Cat},
                  {"verify", vlp::Verify},
                  {"versions", vlp::Versions},
                  {"apply", vlp::Apply}};
  // A linear search over five names; a new command needs an entry here as well as a declaration in
  // commands.h.
  for (const auto& command : commands) {
    if (std::strcmp(argv[1], command.name) != 0) continue;
    // Whatever goes wrong ends in one plain line; output files are only ever
    // put in place whole, so nothing partial is left.
    try {
      return command.run(args);
    } catch (const std::exception& e) {
      // Any std::exception thrown by a command becomes one "vlp: stopped: ..." line and exit code
      // 1.
      return vlp::Fail(std::string("stopped: ") + e.what());
    }
  }
  // A first word starting with '-' is called an option, so "vlp --version" reads as an unknown
  // option rather than an unknown command.
  std::fprintf(stderr, "vlp: unknown %s '%s' (vlp help lists the commands)\n",
               argv[1][0] == '-' ? "option" : "command", argv[1]);
  return 2;
}
