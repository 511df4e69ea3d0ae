// One file to add, update or delete, from the comparison of the server's
// version list with the local one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Wendrel {

struct UpdateRecord {
  std::string name;    // as listed: GBK, backslashes
  char action = 'A';   // 'A' add, 'U' update, 'D' delete
  bool loose = false;  // a file of the program folder, not a member of "Content.vlp"
  std::string digest;  // the server's digest of the new content (A and U)
  // The downloaded content (A and U), in the form the package writer takes,
  // so the rebuild can move it instead of copying it.
  std::vector<uint8_t> data;
};

}  // namespace Wendrel
