#!/usr/bin/env bash
# Builds the Debian package, has lintian check it, checks what it holds and what it depends on,
# unpacks it (it is never installed) and plays the unpacked game once.
# Usage: deb_package_test.sh BUILD_DIR SOURCE_DIR APP_ID PROGRAM
set -euo pipefail
build=$1 source=$2 app=$3 program=$4
. "$(dirname "$0")/headless_deal.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.txt") || { cat "$work/cpack.txt" >&2; fail "cpack"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

# No error and no warning. This build is not made with Debian's hardening flags (tools/package.sh
# makes the package that way), so lintian's remarks on them are notes, not warnings.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt" >&2; fail "lintian finds errors or warnings"; }

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's#^\./#/#' >"$work/contents.txt"
expect=("/usr/games/$program" /usr/games/sudoku-explain "/usr/share/applications/$app.desktop"
        "/usr/share/metainfo/$app.metainfo.xml" "/usr/share/icons/hicolor/48x48/apps/$app.png"
        "/usr/share/icons/hicolor/256x256/apps/$app.png" "/usr/share/icons/hicolor/scalable/apps/$app.svg"
        "/usr/share/man/man6/$program.6.gz" /usr/share/man/man6/sudoku-explain.6.gz
        "/usr/share/doc/$program/copyright" "/usr/share/doc/$program/changelog.gz"
        "/usr/lib/$program/modules/update-libraries.so")
while IFS= read -r f; do expect+=("/usr/share/$program/${f#./}"); done < <(cd "$source/Resources" && find . -type f)
for f in "${expect[@]}"; do
  grep -qxF -- "$f" "$work/contents.txt" || fail "the package lacks $f"
done
! grep -q '^/usr/bin/' "$work/contents.txt" || fail "a game's programs belong in /usr/games: $(grep '^/usr/bin/' "$work/contents.txt")"
[ "$(dpkg-deb -f "$deb" Package)" = "$program" ] || fail "the package is not called $program"

# dpkg-shlibdeps read the dependencies off the program's libraries.
depends=$(dpkg-deb -f "$deb" Depends)
# The fonts the game draws with are dependencies too: the texts are Chinese by default.
for lib in libc6 libsdl2-2.0-0 libsqlite3-0 libcurl4 fonts-dejavu-core "fonts-wqy-microhei | fonts-noto-cjk"; do
  # One entry of the list, with or without a version.
  printf '%s\n' "${depends//, /$'\n'}" | grep -qE "^${lib//|/\\|}( \\(.*\\))?$" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$work/root"
deal_puzzle "$work/root/usr/games/$program" "$work/run" "$work/root/usr/share/$program"
update_libraries_load_for_updates_only "$work/root/usr/games/$program" "$work/update" \
  "$work/root/usr/lib/$program/modules/update-libraries.so"
echo "$(basename "$deb") holds the game and its unpacked copy dealt a puzzle"
