/*
 * Builds a component's local engine names and its server URLs from its numeric id.
 */
#include "client/component/component_names.h"

#include "engine/http/http_client.h"
#include "engine/package/listed_names.h"

namespace VL3D::Game {
namespace {

std::string ComName(std::string_view prefix, uint32_t id, std::string_view suffix) {
  // The engine separator is a backslash. Prefix "__" with id 12 and suffix ".vlp" gives
  // "com\__12.vlp".
  std::string name = std::string(kComponentFolder) + "\\";
  name += prefix;
  name += std::to_string(id);
  name += suffix;
  return name;
}

std::string ServerUrl(std::string_view host, std::string_view path, int64_t time) {
  const std::string hostText(host);
  // A host that is not plain gives an empty URL, which HttpComponentFetcher::Get refuses with
  // E_FAIL.
  if (!HTTP::IsPlainHost(hostText.c_str())) return {};
  return "http://" + hostText + "/rvmain/com/" + std::string(path) + "?v=" + std::to_string(time);
}

}  // namespace

std::string ComponentPackageName(uint32_t id) {
  return ComName("", id, ".vlp");
}

std::string ComponentListName(uint32_t id) {
  return ComName("", id, ".cfg");
}

std::string NewComponentPackageName(uint32_t id) {
  return ComName("__", id, ".vlp");
}

std::string NewComponentListName(uint32_t id) {
  return ComName("__", id, ".cfg");
}

std::string ComponentBackupName(uint32_t id) {
  return ComName("", id, ".vlp.bak");
}

std::string ComponentPackageUrl(std::string_view host, uint32_t id, int64_t time) {
  return ServerUrl(host, std::to_string(id) + ".vlp", time);
}

std::string ComponentListUrl(std::string_view host, uint32_t id, int64_t time) {
  return ServerUrl(host, std::to_string(id) + ".cfg", time);
}

std::string ComponentMemberUrl(std::string_view host, uint32_t id, std::string_view member, int64_t time) {
  // Member "a\b.x" of component 12 becomes the path "12/a/b.x" before the query is added.
  return ServerUrl(host, std::to_string(id) + "/" + ListedNameUrlPath(member), time);
}

}  // namespace VL3D::Game
