// MD5 digests through OpenSSL's EVP interface.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::crypto {

using Md5Digest = std::array<uint8_t, 16>;

// False only when the provider cannot be used; digest is then unchanged.
bool Md5(const void* data, size_t length, Md5Digest& digest);

}  // namespace platform::crypto
