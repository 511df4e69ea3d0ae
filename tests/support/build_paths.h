// Where the source and build folders of this build are, found at run time
// from the running program's own path: the nearest folder above it that holds
// CMakeCache.txt is the build folder, and that cache names the source folder.
// No absolute path is compiled into a test, so the compiler cache serves a
// clone in any other folder. Every test and benchmark program gets this
// header through the build (a forced include).
#pragma once
#include <string>

namespace orv::test {

// Both end without a slash; empty when the program does not run inside a
// build folder.
const std::string& BuildFolder();
const std::string& SourceFolder();
// BuildFolder() + "/" + relative, kept for the life of the program.
const char* InBuildFolder(const char* relative);

}  // namespace orv::test

#define ORV_BINARY_DIR (::orv::test::BuildFolder().c_str())
#define ORV_SOURCE_DIR (::orv::test::SourceFolder().c_str())
