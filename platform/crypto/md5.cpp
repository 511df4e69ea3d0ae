/*
 * Computes an MD5 digest in one pass through OpenSSL's EVP interface; returns false when the
 * context can't be made, any step fails, or the digest length differs from Md5Digest's size.
 */
#include "platform/crypto/md5.h"

#include <openssl/evp.h>

namespace platform::crypto {

bool Md5(const void* data, size_t length, Md5Digest& digest) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr) return false;
  unsigned int size = 0;
  bool ok = EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
            EVP_DigestUpdate(ctx, data, length) == 1 &&
            EVP_DigestFinal_ex(ctx, digest.data(), &size) == 1 && size == digest.size();
  EVP_MD_CTX_free(ctx);
  return ok;
}

}  // namespace platform::crypto
