// Where the deployment's servers are: "deploy.ini" in the program folder,
// lines of `key = value`. Keys: community_host, community_port, web_host,
// static_host (a host may carry ":port"). A missing file gives the defaults;
// a bad line is reported once and skipped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VL3D {

struct DeploySettings {
  std::string communityHost = "127.0.0.1";
  uint16_t communityPort = 5100;
  std::string webHost = "127.0.0.1:8080";
  std::string staticHost = "127.0.0.1:8080";
};

// Parses the text of a deploy.ini; each problem is appended to problems.
DeploySettings ParseDeploySettings(const std::string& text, std::vector<std::string>* problems);

// Reads <programFolder>/deploy.ini (programFolder is a real directory path).
DeploySettings LoadDeploySettings(const std::string& programFolder, std::vector<std::string>* problems);

}  // namespace VL3D
