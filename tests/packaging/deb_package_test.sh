#!/usr/bin/env bash
# Builds the Debian package, checks what it holds and what it depends on, unpacks it (it is never
# installed) and plays the unpacked game once.
# Usage: deb_package_test.sh BUILD_DIR SOURCE_DIR APP_ID
set -euo pipefail
build=$1 source=$2 app=$3
. "$(dirname "$0")/headless_deal.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.txt") || { cat "$work/cpack.txt" >&2; fail "cpack"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's#^\./#/#' >"$work/contents.txt"
expect=(/usr/bin/sudoku /usr/bin/sudoku-explain "/usr/share/applications/$app.desktop" "/usr/share/metainfo/$app.metainfo.xml"
        "/usr/share/icons/hicolor/48x48/apps/$app.png" "/usr/share/icons/hicolor/256x256/apps/$app.png"
        "/usr/share/icons/hicolor/scalable/apps/$app.svg" /usr/share/man/man6/sudoku.6.gz)
while IFS= read -r f; do expect+=("/usr/share/sudoku/${f#./}"); done < <(cd "$source/Resources" && find . -type f)
for f in "${expect[@]}"; do
  grep -qxF -- "$f" "$work/contents.txt" || fail "the package lacks $f"
done

# dpkg-shlibdeps read the dependencies off the program's libraries.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libsqlite3-0 libcurl4; do
  [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$work/root"
deal_puzzle "$work/root/usr/bin/sudoku" "$work/run" "$work/root/usr/share/sudoku"
echo "$(basename "$deb") holds the game and its unpacked copy dealt a puzzle"
