// Digests of version lists: our lists give the MD5 text of each file, so a
// listed digest of 32 hexadecimal digits tells whether downloaded bytes are
// the file the list names. Other digests cannot be checked.
#pragma once
#include <string_view>

namespace VL3D {

// True when the digest is 32 hexadecimal digits (either letter case).
bool IsMd5Digest(std::string_view digest);

// False only when the digest is an MD5 text and the content's MD5 differs
// (or cannot be computed).
bool ContentMatchesListedDigest(std::string_view digest, std::string_view content);

}  // namespace VL3D
