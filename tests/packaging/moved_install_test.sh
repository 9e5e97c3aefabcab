#!/usr/bin/env bash
# Installs the game into a temporary prefix, moves the prefix and plays the moved copy from /.
# Usage: moved_install_test.sh BUILD_DIR
set -euo pipefail
build=$1
. "$(dirname "$0")/headless_deal.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
moved="$work/moved"
[ -x "$moved/bin/sudoku" ] || fail "no bin/sudoku in the prefix"

# Mark the moved database: the game copies the database it reads into its data folder, so the
# copy carries the mark only when the game read the moved one.
sqlite3 "$moved/share/sudoku/mvsd_data.db" "CREATE TABLE moved_prefix_mark (x)"
deal_puzzle "$moved/bin/sudoku" "$work/run" "$moved/share/sudoku"
cmp -s "$work/run/xdg/sudoku/mvsd_data.db" "$moved/share/sudoku/mvsd_data.db" ||
  fail "the data folder's puzzle database is not the moved prefix's"
echo "the moved install dealt a puzzle from $moved/share/sudoku"
