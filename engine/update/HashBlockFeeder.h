// The 64-byte block buffering and length padding that the MD5 and SHA-256 hashes share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace eng {

// Cuts a message fed in pieces of any size into whole 64-byte blocks, and pads its end the way
// both hashes do: a 0x80 byte, zeros, then the message length in bits as 8 bytes.
class HashBlockFeeder {
 public:
  // Adds len bytes; blocks(p, n) is called for each run of n whole blocks at p.
  template <typename Blocks>
  void feed(const void* data, std::size_t len, Blocks&& blocks) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    totalBytes_ += len;
    if (buffered_ > 0) {
      std::size_t take = std::min(len, sizeof buffer_ - buffered_);
      std::memcpy(buffer_ + buffered_, p, take);
      buffered_ += take;
      p += take;
      len -= take;
      if (buffered_ < sizeof buffer_) return;
      blocks(buffer_, 1);
      buffered_ = 0;
    }
    std::size_t whole = len / 64;
    if (whole) blocks(p, whole);
    p += whole * 64;
    len -= whole * 64;
    std::memcpy(buffer_, p, len);
    buffered_ = len;
  }

  // Feeds the padding and the length (big-endian for SHA-256, little-endian for MD5), which ends
  // the message on a block boundary.
  template <typename Blocks>
  void finish(bool bigEndianLength, Blocks&& blocks) {
    const std::uint64_t bits = totalBytes_ * 8;
    std::uint8_t pad[72] = {0x80};
    // Pad to 56 bytes modulo 64, leaving room for the 64-bit length.
    const std::size_t padLen = (buffered_ < 56) ? 56 - buffered_ : 120 - buffered_;
    for (int i = 0; i < 8; ++i) {
      pad[padLen + i] = std::uint8_t(bits >> (bigEndianLength ? 56 - 8 * i : 8 * i));
    }
    feed(pad, padLen + 8, blocks);
  }

 private:
  std::uint8_t buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace eng
