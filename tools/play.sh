#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target lumen-sudoku
exec build/lumen-sudoku "$@"
