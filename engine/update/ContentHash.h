// The hash a manifest names for a resource, computed over a download as it arrives.
#pragma once

#include <cstddef>
#include <string>

#include "engine/update/Md5.h"
#include "engine/update/Sha256.h"

namespace eng {

// Which hash a manifest entry names.
enum class HashKind { Md5, Sha256 };

// Hashes bytes with the kind a manifest entry names.
class ContentHash {
 public:
  explicit ContentHash(HashKind kind) : kind_(kind) {}
  // Adds len bytes.
  void update(const void* data, std::size_t len);
  // The lower-case hex digest of everything added; finishes the hash.
  std::string hex();
  // The digest of a whole file, or "" when it cannot be read.
  static std::string ofFile(const std::string& path, HashKind kind);
  // The number of hex digits a digest of this kind has.
  static std::size_t hexLength(HashKind kind) { return kind == HashKind::Md5 ? 32 : 64; }

 private:
  HashKind kind_;
  Md5 md5_;
  Sha256 sha256_;
};

}  // namespace eng
