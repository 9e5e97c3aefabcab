#!/usr/bin/env bash
# Builds the project in Release and runs every benchmark, each beside its reference.
# Usage: bench/run.sh [FILTER]   (FILTER: a benchmark program name, e.g. board_bench or layout_figures)
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$(nproc)"

for src in bench/*.cpp; do
  name=$(basename "$src" .cpp)
  if [ -n "${1:-}" ] && [ "$1" != "$name" ]; then continue; fi
  echo "== $name"
  # The layout figures are one table of sizes, not timings: nothing to repeat.
  if [ "$name" = layout_figures ]; then
    "build-release/bench/$name"
    continue
  fi
  "build-release/bench/$name" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
done
if [ -z "${1:-}" ] || [ "$1" = idle_bench ]; then
  echo "== idle_bench"
  bench/idle_bench.sh build-release
fi
