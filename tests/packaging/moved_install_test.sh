#!/usr/bin/env bash
# Installs the game into a temporary prefix, moves the prefix and plays the moved copy from /.
# Then plays it through a link in another folder (as a link on the PATH would start it), with the
# data folder inside the prefix (as an install into ~/.local has it), and uninstalls it, which must
# remove every installed file and keep the player's data.
# Usage: moved_install_test.sh BUILD_DIR SOURCE_DIR PROGRAM
set -euo pipefail
build=$1 source=$2 program=$3
. "$(dirname "$0")/headless_deal.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The install lists what it put where in the build folder's install_manifest.txt, which the uninstall
# below reads. Tests running at the same time install from the same build folder: the copy is
# taken again until it is this install's list.
manifest_build="$work/build"
mkdir "$manifest_build"
for _ in 1 2 3 4 5; do
  cmake --install "$build" --prefix "$work/first" >/dev/null
  cp "$build/install_manifest.txt" "$manifest_build/"
  ! grep -qv "^$work/first/" "$manifest_build/install_manifest.txt" && break
done
! grep -qv "^$work/first/" "$manifest_build/install_manifest.txt" || fail "no manifest of this install"
mv "$work/first" "$work/moved"
moved="$work/moved"
[ -x "$moved/bin/$program" ] || fail "no bin/$program in the prefix"
(cd "$moved" && find . ! -type d) >"$work/installed.txt"

# Mark the moved database: the game copies the database it reads into its data folder, so the
# copy carries the mark only when the game read the moved one.
sqlite3 "$moved/share/$program/mvsd_data.db" "CREATE TABLE moved_prefix_mark (x)"
deal_puzzle "$moved/bin/$program" "$work/run" "$moved/share/$program"
cmp -s "$work/run/xdg/$program/mvsd_data.db" "$moved/share/$program/mvsd_data.db" ||
  fail "the data folder's puzzle database is not the moved prefix's"
# The explainer installed beside the game solves a puzzle from the moved prefix too.
(cd / && "$moved/bin/sudoku-explain" 000000010400000000020000000000050407008000300001090000300400200050100000000806000) |
  grep -qx "solution: 693784512487512936125963874932651487568247391741398625319475268856129743274836159" ||
  fail "the moved sudoku-explain did not solve its puzzle"

# The moved copy loads the update module of its own prefix for an update, and only then.
update_libraries_load_for_updates_only "$moved/bin/$program" "$work/update" "$moved/lib/$program/modules/update-libraries.so"

mkdir "$work/links"
ln -s "$moved/bin/$program" "$work/links/$program"
DATA_HOME="$moved/share" deal_puzzle "$work/links/$program" "$work/run-inside" "$moved/share/$program"
[ -f "$moved/share/$program/settings.sqlite" ] || fail "the game kept no settings in $moved/share/$program"
"$source/tools/uninstall.sh" "$manifest_build" "$moved"
while IFS= read -r f; do
  [ ! -e "$moved/$f" ] || fail "tools/uninstall.sh left the installed $f"
done <"$work/installed.txt"
[ -f "$moved/share/$program/settings.sqlite" ] || fail "tools/uninstall.sh removed the player's settings"
# The folders of the installed files are gone once empty; the data folder holds the settings and
# stays.
while IFS= read -r f; do
  d=$(dirname "$moved/$f")
  [ ! -d "$d" ] || [ -n "$(ls -A "$d")" ] || fail "tools/uninstall.sh left the empty folder $d"
done <"$work/installed.txt"
[ ! -e "$moved/bin" ] && [ ! -e "$moved/share/icons" ] || fail "tools/uninstall.sh left bin/ or share/icons/"
echo "the moved install dealt a puzzle from $moved/share/$program; uninstalling kept the player's data"
