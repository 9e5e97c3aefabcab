// MD5 and SHA-256 digests of downloads, from libcrypto's EVP interface.
#include "engine/update/ContentHash.h"

#include <openssl/evp.h>

#include <cstdio>

#include "engine/core/Log.h"

namespace eng {

void ContentHash::FreeContext::operator()(evp_md_ctx_st* ctx) const { EVP_MD_CTX_free(ctx); }

ContentHash::ContentHash(HashKind kind) : ctx_(EVP_MD_CTX_new()) {
  const EVP_MD* md = kind == HashKind::Md5 ? EVP_md5() : EVP_sha256();
  if (ctx_ && EVP_DigestInit_ex(ctx_.get(), md, nullptr) == 1) return;
  log("AssetUpdater: libcrypto cannot compute %s digests", kind == HashKind::Md5 ? "MD5" : "SHA-256");
  ctx_.reset();
}

void ContentHash::update(const void* data, std::size_t len) {
  if (finished_ || !ctx_ || len == 0) return;
  if (EVP_DigestUpdate(ctx_.get(), data, len) != 1) ctx_.reset();
}

std::string ContentHash::hex() {
  if (finished_) return digest_;
  finished_ = true;
  unsigned char raw[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ctx_ || EVP_DigestFinal_ex(ctx_.get(), raw, &length) != 1) return digest_;
  static const char kDigits[] = "0123456789abcdef";
  digest_.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    digest_ += kDigits[raw[i] >> 4];
    digest_ += kDigits[raw[i] & 15];
  }
  return digest_;
}

std::string ContentHash::of(const std::string& bytes, HashKind kind) {
  ContentHash hash(kind);
  hash.update(bytes.data(), bytes.size());
  return hash.hex();
}

std::string ContentHash::ofFile(const std::string& path, HashKind kind) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  ContentHash hash(kind);
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) hash.update(buf, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? std::string() : hash.hex();
}

}  // namespace eng
