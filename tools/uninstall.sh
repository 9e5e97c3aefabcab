#!/usr/bin/env bash
# Removes what `cmake --install BUILD --prefix PREFIX` put into PREFIX, and nothing else. Installed
# into ~/.local, the resources folder is also the player's data folder (~/.local/share/sudoku/), so
# the resources are removed file by file, by the list of this tree's Resources/, and the saved games
# and settings beside them stay. Folders that other programs share (bin/, the icon theme) stay too.
# Usage: tools/uninstall.sh PREFIX [APP_ID]   (APP_ID as set at build time; default org.sudoku.game)
set -euo pipefail
if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: tools/uninstall.sh PREFIX [APP_ID]" >&2
  exit 2
fi
p=$1
app=${2:-org.sudoku.game}
resources="$(cd "$(dirname "$0")/../Resources" && pwd)"

rm -f "$p/bin/sudoku" "$p/bin/sudoku-explain" "$p/share/applications/$app.desktop" "$p/share/metainfo/$app.metainfo.xml" \
  "$p/share/man/man6/sudoku.6.gz" "$p"/share/icons/hicolor/*/apps/"$app".png \
  "$p/share/icons/hicolor/scalable/apps/$app.svg" "$p/share/sudoku/window-icon.png"
if [ -d "$p/share/sudoku" ]; then
  (cd "$resources" && find . -type f -print0) | (cd "$p/share/sudoku" && xargs -0 rm -f)
  find "$p/share/sudoku" -depth -type d -empty -delete
fi
