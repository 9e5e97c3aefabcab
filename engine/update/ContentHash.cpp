// MD5 and SHA-256 digests of downloads, in lower-case hex, from the update module's libcrypto.
#include "engine/update/ContentHash.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/update/UpdateLibraries.h"
#include "engine/update/UpdateModule.h"

namespace eng {

// Data is fed in pieces to one digest state and turned into hex once; a null state stands for any
// failure so far, so callers learn of it only as an empty string from hex().
ContentHash::ContentHash(HashKind kind) {
  const UpdateLibraries* libraries = UpdateModule::libraries(nullptr);
  if (!libraries) return;
  state_ = libraries->newDigest(kind);
  if (!state_) log("AssetUpdater: libcrypto cannot compute %s digests", kind == HashKind::Md5 ? "MD5" : "SHA-256");
}

ContentHash::~ContentHash() = default;

void ContentHash::update(const void* data, std::size_t len) {
  if (finished_ || !state_ || len == 0) return;
  // Dropping the state makes a failure final: later pieces are ignored and hex() gives "", not the
  // digest of part of the data.
  if (!state_->update(data, len)) state_.reset();
}

std::string ContentHash::hex() {
  if (finished_) return digest_;
  // Set before finishing, so a failed finish is not tried again and later calls return the same
  // "".
  finished_ = true;
  std::string raw;
  if (!state_ || !state_->finish(&raw)) return digest_;
  static const char kDigits[] = "0123456789abcdef";
  digest_.reserve(2 * raw.size());
  for (const char c : raw) {
    // A plain char may be negative, and its shift would then index outside the table; as unsigned,
    // 0xAF gives 10 and 15, hence "af".
    const auto byte = static_cast<unsigned char>(c);
    digest_ += kDigits[byte >> 4];
    digest_ += kDigits[byte & 15];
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
  // fread returns 0 at the end and on an error alike; without this check, a file read in part
  // would yield a plausible digest.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? std::string() : hash.hex();
}

}  // namespace eng
