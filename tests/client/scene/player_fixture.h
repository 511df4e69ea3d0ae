// Avatars over the demo models (read from their descriptions and loaded at
// once) with the demo's rules in the scene state.
#pragma once
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "client/bridge/home_object.h"
#include "client/bridge/scene_script.h"
#include "client/bridge/script_bridge.h"
#include "client/scene/player.h"
#include "tests/engine/model/instance/model_fixture.h"

namespace scene_test {

using namespace VL3D;
using namespace VL3D::Game;

inline std::string SourceFile(const std::string& relative) {
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PlayerFixture : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    host_.programFolder = "P\\";
    for (const char* name : {"avatar", "chair", "sofa", "bed", "floor", "wall", "portal", "lawn"})
      AddModel(std::string("P\\Content\\models\\") + name + ".mdx",
               SourceFile(std::string("content/models/") + name + ".txt").c_str());
    files_[kSceneStartScript] = SourceFile("content/files/Content/objlib/run.lua");
    files_["Content\\objlib\\scene\\garden.lua"] =
        SourceFile("content/files/Content/objlib/scene/garden.lua");
    ASSERT_EQ(script_.Open(ScriptReader()), 1);
  }

  // Reads the scene state's scripts from files_.
  ScriptFileReader ScriptReader() {
    return [this](const char* path, std::string& bytes) {
      const auto found = files_.find(path);
      if (found == files_.end()) return E_FAIL;
      bytes = found->second;
      return S_OK;
    };
  }

  // Loads still queued finish, so their resources go with the manager.
  void TearDown() override { RunLoads(); }

  void RunLoads() {
    while (!host_.jobs.empty()) host_.RunNextJob();
  }

  std::unique_ptr<CRVPlayer> NewPlayer(uint32_t role = 1) {
    auto player = std::make_unique<CRVPlayer>(bridge_, &manager_);
    player->AddRef();
    player->SetRandom(&random_);
    PlayerEntry entry;
    entry.userId = 7;
    entry.roleId = role;
    player->Enter(entry);
    EXPECT_EQ(player->LoadModel(), S_OK);
    RunLoads();
    EXPECT_EQ(player->EnsureReady(), 1);
    return player;
  }

  std::map<std::string, std::string> files_;  // the scene state's scripts
  CRVSceneScript script_;
  CRVScriptBridge bridge_{script_};
  Random15 random_{5};
};

}  // namespace scene_test
