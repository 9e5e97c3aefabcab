// One running digest of the update's hash library: what ContentHash asks of the library it loads.
#pragma once

#include <cstddef>
#include <string>

namespace eng {

// A digest being computed, made by UpdateLibraries::newDigest().
class DigestState {
 public:
  virtual ~DigestState() = default;
  // Adds len bytes; false when the library failed, after which the digest is of no use.
  virtual bool update(const void* data, std::size_t len) = 0;
  // The raw digest bytes of everything added, into raw; false when the library failed. Called once.
  virtual bool finish(std::string* raw) = 0;
};

}  // namespace eng
