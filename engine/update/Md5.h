// MD5 digests of downloaded resources, for manifests that name their files by MD5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
  void block(const std::uint8_t* p);

  std::uint32_t state_[4];
  std::uint8_t buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t totalBytes_ = 0;
  bool finished_ = false;
  std::string digest_;
};

}  // namespace eng
