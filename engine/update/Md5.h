// MD5 digests of downloaded resources, for manifests that name their files by MD5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/update/HashBlockFeeder.h"

namespace eng {

// An incremental MD5 (RFC 1321) hash. Only a check against corrupt or wrong downloads: a manifest
// that must resist tampering names sha256 instead.
class Md5 {
 public:
  Md5();
  // Adds len bytes; may be called any number of times before hex().
  void update(const void* data, std::size_t len);
  // The digest of everything added, as 32 lower-case hex digits; the hash is finished afterwards
  // and further update() calls are ignored.
  std::string hex();

 private:
  // Hashes count whole 64-byte blocks.
  void blocks(const std::uint8_t* p, std::size_t count);
  void block(const std::uint8_t* p);

  std::uint32_t state_[4];
  HashBlockFeeder feeder_;
  bool finished_ = false;
  std::string digest_;
};

}  // namespace eng
