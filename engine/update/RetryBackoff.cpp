// Full-jitter backoff: a uniform draw below an exponentially growing, capped bound.
#include "engine/update/RetryBackoff.h"

#include <algorithm>
#include <cmath>

namespace eng {

RetryBackoff::RetryBackoff(double baseSeconds, double capSeconds, std::uint64_t seed)
    : base_(std::max(0.0, baseSeconds)), cap_(std::max(0.0, capSeconds)), random_(seed) {}

double RetryBackoff::bound(int n) const {
  // 2^n overflows nothing here: past the cap the exponent no longer matters.
  return std::min(cap_, base_ * std::ldexp(1.0, std::clamp(n, 0, 60)));
}

double RetryBackoff::draw(int n) {
  const double top = bound(n);
  if (top <= 0) return 0;
  return std::uniform_real_distribution<double>(0.0, top)(random_);
}

}  // namespace eng
