// Walks the k-element choices out of n items, the one loop behind subsets and fish.
#pragma once

#include <array>

namespace logic {

// Calls visit(pick) with pick[0] < ... < pick[k-1], every choice of k indexes out of 0..n-1 in
// lexicographic order, until visit returns true; returns whether it did. Nothing is visited when k
// is not in 1..n or n is above 9 (a house or a line set has at most nine items).
template <typename Visit>
bool forEachCombination(int n, int k, Visit&& visit) {
  if (k < 1 || k > n || n > 9) return false;
  std::array<int, 9> pick{};
  for (int i = 0; i < k; ++i) pick[i] = i;
  while (true) {
    if (visit(static_cast<const std::array<int, 9>&>(pick))) return true;
    int i = k - 1;
    while (i >= 0 && pick[i] == n - k + i) --i;
    if (i < 0) return false;
    ++pick[i];
    for (int j = i + 1; j < k; ++j) pick[j] = pick[j - 1] + 1;
  }
}

}  // namespace logic
