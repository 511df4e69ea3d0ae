// One file to add, update or delete, from the comparison of the server's
// version list with the local one.
#pragma once
#include <string>

namespace Wendrel {

struct UpdateRecord {
  std::string name;    // as listed: GBK, backslashes
  char action = 'A';   // 'A' add, 'U' update, 'D' delete
  bool loose = false;  // a file of the program folder, not a member of "Content.vlp"
  std::string data;    // the downloaded content (A and U)
};

}  // namespace Wendrel
