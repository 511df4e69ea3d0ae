// orv-version-file: writes a version file ("config.vlp"): the 16-byte version
// pair, zero-padded, then the raw-deflated version list text.
//   orv-version-file PAIR LIST-FILE OUT
// PAIR is "client,updater" (at most 16 bytes); LIST-FILE holds the list text,
// as `vlp versions FOLDER` prints it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/game/version_pair.h"
#include "engine/package/raw_deflate.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/codepage.h"
#include "tools/cli/arguments.h"

namespace {

const char kTool[] = "orv-version-file";
const char kUsage[] =
    "usage: orv-version-file PAIR LIST-FILE OUT\n"
    "  writes the version file OUT: the version pair PAIR (\"client,updater\", at\n"
    "  most 16 bytes) and the list text of LIST-FILE (as `vlp versions` prints it)\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "orv-version-file: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && orv::cli::IsHelp(argv[1])) return orv::cli::PrintUsage(kUsage);
  for (int i = 1; i < argc; ++i) {
    if (orv::cli::IsOption(argv[i]))
      return orv::cli::Refuse(kTool, std::string("unknown option '") + argv[i] + "'");
  }
  if (argc < 4) return orv::cli::Refuse(kTool, "expected PAIR, LIST-FILE and OUT");
  if (argc > 4) return orv::cli::Refuse(kTool, std::string("unexpected argument '") + argv[4] + "'");
  const std::string pair = argv[1];
  uint8_t header[VL3D::Game::kVersionPairBytes] = {};
  if (pair.size() > sizeof header) return Fail("the version pair is longer than 16 bytes");
  std::memcpy(header, pair.data(), pair.size());
  VL3D::Game::VersionPair parsed;
  if (!VL3D::Game::ParseVersionPair(header, sizeof header, parsed)) {
    return Fail("the version pair must be two texts joined by a comma");
  }

  std::ifstream in(argv[2], std::ios::binary);
  if (!in) return Fail(std::string("cannot read ") + argv[2]);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // `vlp versions` prints UTF-8; the engine reads names in GBK. A text that
  // is not UTF-8 is taken to be GBK already.
  const std::string converted = platform::text::Utf8ToGbk(text);
  const std::string& list = platform::text::GbkToUtf8(converted) == text ? converted : text;
  std::vector<uint8_t> deflated;
  if (VL3D::DeflateRaw(list.data(), list.size(), deflated) != S_OK) return Fail("cannot deflate the list");

  // Replaced as one step: never half a file.
  std::vector<uint8_t> file(header, header + sizeof header);
  file.insert(file.end(), deflated.begin(), deflated.end());
  if (platform::fs::ReplaceFileAtomically(argv[3], file.data(), file.size()) != 0) {
    return Fail(std::string("cannot write ") + argv[3]);
  }
  return 0;
}
