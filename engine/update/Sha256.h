// SHA-256 digests of downloaded resources, fed in pieces as the bytes arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/update/HashBlockFeeder.h"

namespace eng {

// An incremental SHA-256 (FIPS 180-4) hash. Uses the processor's SHA instructions when it has them
// (a large download is hashed several times faster), else portable code with the same results.
class Sha256 {
 public:
  // A fresh hash; allowHardware false keeps to the portable code (tests compare the two).
  explicit Sha256(bool allowHardware = true);
  // True when this processor has the SHA instructions the fast path needs.
  static bool hardwareAvailable();
  // Adds len bytes; may be called any number of times before hex().
  void update(const void* data, std::size_t len);
  // The digest of everything added, as 64 lower-case hex digits; the hash is finished afterwards
  // and further update() calls are ignored.
  std::string hex();

 private:
  // Hashes count whole 64-byte blocks.
  void blocks(const std::uint8_t* p, std::size_t count);
  void block(const std::uint8_t* p);

  std::uint32_t state_[8];
  HashBlockFeeder feeder_;
  bool hardware_ = false;
  bool finished_ = false;
  std::string digest_;
};

}  // namespace eng
