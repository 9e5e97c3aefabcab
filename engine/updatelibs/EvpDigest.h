// MD5 and SHA-256 digests through libcrypto's EVP interface, inside the update module.
#pragma once

#include <memory>

#include "engine/update/ContentHash.h"
#include "engine/update/DigestState.h"

// libcrypto's digest state (EVP_MD_CTX).
struct evp_md_ctx_st;

namespace eng {

// One EVP digest context.
class EvpDigest : public DigestState {
 public:
  // A digest of kind, or null when libcrypto cannot compute it.
  static std::unique_ptr<DigestState> create(HashKind kind);
  ~EvpDigest() override;
  EvpDigest(const EvpDigest&) = delete;
  EvpDigest& operator=(const EvpDigest&) = delete;

  // See DigestState.
  bool update(const void* data, std::size_t len) override;
  bool finish(std::string* raw) override;

 private:
  explicit EvpDigest(evp_md_ctx_st* ctx) : ctx_(ctx) {}
  evp_md_ctx_st* ctx_;
};

}  // namespace eng
