// Models the tests describe in the model builder's text form, written as
// model files into a fake host's file map.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/model-builder/description.h"
#include "tools/model-builder/model_writer.h"

namespace model_test {

// The demo content's avatar description.
inline std::string DemoAvatarDescription() {
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/content/models/avatar.txt");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parses the description and stores the written model under name.
inline testing::AssertionResult StoreDescribedModel(std::map<std::string, std::string>& files,
                                                    const std::string& name, const std::string& description) {
  VL3D::Qmx::ModelData data;
  std::string error;
  if (!VL3D::ModelBuilder::ParseDescription(description, data, error)) {
    return testing::AssertionFailure() << name << ": " << error;
  }
  const std::vector<uint8_t> bytes = VL3D::ModelBuilder::WriteModel(data);
  files[name] = std::string(bytes.begin(), bytes.end());
  return testing::AssertionSuccess();
}

}  // namespace model_test
