// libcrypto's EVP digests behind the update module's digest interface.
#include "engine/updatelibs/EvpDigest.h"

#include <openssl/evp.h>

namespace eng {

// Computes MD5 or SHA-256 with one libcrypto context, which the object owns until its destructor
// frees it. Data goes through update() in pieces before finish() extracts the result.
std::unique_ptr<DigestState> EvpDigest::create(HashKind kind) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return nullptr;
  const EVP_MD* md = kind == HashKind::Md5 ? EVP_md5() : EVP_sha256();
  if (EVP_DigestInit_ex(ctx, md, nullptr) != 1) {
    // No object owns ctx yet, so this path must free it itself.
    EVP_MD_CTX_free(ctx);
    return nullptr;
  }
  return std::unique_ptr<DigestState>(new EvpDigest(ctx));
}

EvpDigest::~EvpDigest() { EVP_MD_CTX_free(ctx_); }

bool EvpDigest::update(const void* data, std::size_t len) { return EVP_DigestUpdate(ctx_, data, len) == 1; }

bool EvpDigest::finish(std::string* raw) {
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx_, bytes, &length) != 1) return false;
  // The digest is raw bytes that may include zeros, so its length is passed explicitly.
  raw->assign(reinterpret_cast<const char*>(bytes), length);
  return true;
}

}  // namespace eng
