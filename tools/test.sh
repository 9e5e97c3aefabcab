#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and runs every test, then again under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=$(nproc)
build() {  # build DIR [cmake args...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== build and test"
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest -j "$jobs" --output-on-failure --timeout 900)

if [ "${SUDOKU_SKIP_SANITIZERS:-0}" != 1 ]; then
  echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
  build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSUDOKU_SANITIZE=ON
  # The JVM uses SIGSEGV for its own purposes, so the sanitizer must leave that signal to it.
  export ASAN_OPTIONS="handle_segv=0:allow_user_segv_handler=1:detect_leaks=1:abort_on_error=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # The full check of the committed puzzle database re-rates every puzzle; once (above) is enough.
  (cd build-sanitize && ctest -j "$jobs" --output-on-failure --timeout 1800 -E '^CommittedPuzzleDatabase')
fi
