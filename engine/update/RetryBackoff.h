// How long the updater waits before trying failed downloads again: exponential backoff with full
// jitter, so that clients failing together do not all come back together.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

// Draws the pause before each retry: uniform between 0 and min(cap, base × 2^n), where n is the
// number of retries made before it. Seeded, so a test can repeat a sequence.
class RetryBackoff {
 public:
  // A backoff with these bounds (seconds, both ≥ 0) drawing from a source seeded with seed.
  RetryBackoff(double baseSeconds, double capSeconds, std::uint64_t seed);

  // The upper bound of the pause before the retry that follows n earlier ones (n ≥ 0).
  double bound(int n) const;
  // A pause drawn for the retry that follows n earlier ones, in seconds, in [0, bound(n)].
  double draw(int n);

 private:
  double base_;
  double cap_;
  std::mt19937_64 random_;
};

}  // namespace eng
