// A program folder of the test's own for the game object: its name holds a
// space and a shell word, so a program started through a shell would not be
// found (or is another name the test gives). It becomes the process's
// program folder.
#pragma once
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/package/package_writer.h"
#include "platform/fs/path_resolver.h"
#include "platform/web/gtk_thread.h"
#include "tests/support/temp_folder.h"

namespace orv::test {

struct ProgramFolder {
  static constexpr char kName[] = "program; folder";
  orv::test::TempFolder temp;
  std::string name;
  std::string root;
  std::string marker;
  explicit ProgramFolder(std::string folderName = kName) : name(std::move(folderName)) {
    root = temp / name;
    std::filesystem::create_directories(root);
    marker = root + "/updater-ran";
    platform::fs::SetProgramFolder(root);
    // As the client's main does before any thread exists: the web pages'
    // start would otherwise set the environment and initialise Xlib's
    // threads while the game's, SDL's and the GL driver's threads read them.
    platform::web::PrepareProcessForWebPages();
  }
  void Write(const std::string& file, const std::string& bytes) const {
    temp.Write(name + "/" + file, bytes);
  }
  // An updater stand-in (in the Windows manner's other letter case) that
  // leaves its argument count and working folder.
  void AddUpdater() const {
    Write("WENDREL", "#!/bin/sh\necho \"$# $(pwd)\" > updater-ran\n");
    chmod((root + "/WENDREL").c_str(), 0755);
  }
  // The scene's start script and the content's serializer, which the UI's
  // script state runs at start-up.
  void AddMainPackage() const {
    VL3D::Package record;
    record.compressExtensions = VL3D::DefaultCompressExtensions();
    std::vector<VL3D::ChangeRecord> adds;
    const std::pair<const char*, std::string> members[] = {
        {"Content\\objlib\\run.lua", "-- scene start\n"},
        {"Content\\objlib\\serialize.lua",
         orv::test::ReadAll(std::string(ORV_SOURCE_DIR) + "/content/files/Content/objlib/serialize.lua")},
    };
    for (const auto& [name, text] : members) {
      VL3D::ChangeRecord add;
      add.name = name;
      add.action = VL3D::kChangeAdd;
      add.data.emplace(text.begin(), text.end());
      adds.push_back(std::move(add));
    }
    ASSERT_EQ(VL3D::PackageCreate(root + "/Content.vlp", 0, record, adds), S_OK);
  }
  bool WaitForMarker(int tries) const {
    for (int i = 0; i < tries && !std::filesystem::exists(marker); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::filesystem::exists(marker);
  }
};

}  // namespace orv::test
