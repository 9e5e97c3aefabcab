#!/usr/bin/env bash
# Takes the store screenshots of the game with its headless screenshot command.
# Usage: tools/screenshots.sh [BUILD_DIR [OUT_DIR]]   (defaults: build/ and packaging/screenshots/)
# The 9:16 screen of the default window; the puzzle is dealt at random, so each run shows another one.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
out="$(mkdir -p "${2:-packaging/screenshots}" && cd "${2:-packaging/screenshots}" && pwd)"
if [ ! -x "$build/lumen-sudoku" ]; then
  echo "screenshots.sh: no $build/lumen-sudoku; build the game first" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/script.txt" <<SCRIPT
wait 1
screenshot $out/main-menu.png
# an Easy puzzle with the digit 4 picked on the pad, so every 4 on the board lights up (the menu
# takes the tap once the update check at launch has ended)
wait-tag 13/0
tap-tag 13/0
wait 1
tap-tag 52/15
wait 3
screenshot $out/board.png
# every candidate pencilled in
tap-tag 51/32
wait 1
screenshot $out/pencil-marks.png
SCRIPT
"$build/lumen-sudoku" --headless --size 720x1280 --data-dir "$work/data" --log "$work/log.txt" --script "$work/script.txt"
ls "$out"
