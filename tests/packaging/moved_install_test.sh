#!/usr/bin/env bash
# Installs the game into a temporary prefix, moves the prefix and plays the moved copy from /.
# Then plays it through a link in another folder (as a link on the PATH would start it), with the
# data folder inside the prefix (as an install into ~/.local has it), and uninstalls it, which must
# remove every installed file and keep the player's data.
# Usage: moved_install_test.sh BUILD_DIR SOURCE_DIR APP_ID
set -euo pipefail
build=$1 source=$2 app=$3
. "$(dirname "$0")/headless_deal.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
moved="$work/moved"
[ -x "$moved/bin/sudoku" ] || fail "no bin/sudoku in the prefix"
(cd "$moved" && find . ! -type d) >"$work/installed.txt"

# Mark the moved database: the game copies the database it reads into its data folder, so the
# copy carries the mark only when the game read the moved one.
sqlite3 "$moved/share/sudoku/mvsd_data.db" "CREATE TABLE moved_prefix_mark (x)"
deal_puzzle "$moved/bin/sudoku" "$work/run" "$moved/share/sudoku"
cmp -s "$work/run/xdg/sudoku/mvsd_data.db" "$moved/share/sudoku/mvsd_data.db" ||
  fail "the data folder's puzzle database is not the moved prefix's"
# The explainer installed beside the game solves a puzzle from the moved prefix too.
(cd / && "$moved/bin/sudoku-explain" 000000010400000000020000000000050407008000300001090000300400200050100000000806000) |
  grep -qx "solution: 693784512487512936125963874932651487568247391741398625319475268856129743274836159" ||
  fail "the moved sudoku-explain did not solve its puzzle"

mkdir "$work/links"
ln -s "$moved/bin/sudoku" "$work/links/sudoku"
DATA_HOME="$moved/share" deal_puzzle "$work/links/sudoku" "$work/run-inside" "$moved/share/sudoku"
[ -f "$moved/share/sudoku/settings.sqlite" ] || fail "the game kept no settings in $moved/share/sudoku"
"$source/tools/uninstall.sh" "$moved" "$app"
while IFS= read -r f; do
  [ ! -e "$moved/$f" ] || fail "tools/uninstall.sh left the installed $f"
done <"$work/installed.txt"
[ -f "$moved/share/sudoku/settings.sqlite" ] || fail "tools/uninstall.sh removed the player's settings"
echo "the moved install dealt a puzzle from $moved/share/sudoku; uninstalling kept the player's data"
