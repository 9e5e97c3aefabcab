// An archive opened by the update's zip library: what ZipUnpacker asks of the library it loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

// A zip archive open for reading, its consistency checked, made by UpdateLibraries::openZip().
class ZipArchive {
 public:
  // Receives an entry's bytes in pieces; returning false stops the reading.
  using Sink = std::function<bool(const char* data, std::size_t len)>;

  virtual ~ZipArchive() = default;
  // The number of entries.
  virtual std::uint64_t count() = 0;
  // The name of entry index into name (its encoding guessed); false for an entry without one.
  virtual bool name(std::uint64_t index, std::string* name) = 0;
  // True when entry index was stored from a symbolic link.
  virtual bool isLink(std::uint64_t index) = 0;
  // Hands the unpacked bytes of entry index to sink. False, with the reason in error, when the
  // entry cannot be opened or fails its check while being read; true when every byte was handed
  // on or sink stopped the reading.
  virtual bool read(std::uint64_t index, const Sink& sink, std::string* error) = 0;
};

}  // namespace eng
