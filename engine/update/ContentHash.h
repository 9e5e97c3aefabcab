// The hash a manifest names for a resource, computed over a download as it arrives.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace eng {

class DigestState;

// Which hash a manifest entry names.
enum class HashKind { Md5, Sha256 };

// Hashes bytes with the kind a manifest entry names, through libcrypto's digests in the update
// module (loaded by the first hash, see UpdateModule). MD5 is only a check against corrupt or wrong
// downloads: a manifest that must resist tampering names sha256.
class ContentHash {
 public:
  explicit ContentHash(HashKind kind);
  ~ContentHash();
  ContentHash(const ContentHash&) = delete;
  ContentHash& operator=(const ContentHash&) = delete;

  // Adds len bytes; ignored once hex() has been called.
  void update(const void* data, std::size_t len);
  // The lower-case hex digest of everything added; finishes the hash, and later calls return the
  // same text. "" when the library cannot compute this kind (a system whose crypto policy refuses
  // MD5, say) or the update module cannot be loaded, which matches no manifest and so accepts nothing.
  std::string hex();
  // The digest of these bytes; "" as for hex().
  static std::string of(const std::string& bytes, HashKind kind);
  // The digest of a whole file, or "" when it cannot be read.
  static std::string ofFile(const std::string& path, HashKind kind);
  // The number of hex digits a digest of this kind has.
  static std::size_t hexLength(HashKind kind) { return kind == HashKind::Md5 ? 32 : 64; }

 private:
  std::unique_ptr<DigestState> state_;  // null when it could not be set up or failed
  bool finished_ = false;
  std::string digest_;
};

}  // namespace eng
