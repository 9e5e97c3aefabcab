#!/usr/bin/env bash
# Removes what `cmake --install BUILD_DIR` put into its prefix, by the list the install wrote
# (BUILD_DIR/install_manifest.txt), and then every folder of those files that is left empty, up to
# the prefix. A folder that still holds something stays: installed into ~/.local, the resources
# folder is also the player's data folder (~/.local/share/lumen-sudoku/), so the saved games and
# settings keep it.
# Usage: tools/uninstall.sh [BUILD_DIR [PREFIX]]   (default build/; PREFIX: where a prefix that was
# installed elsewhere has been moved to)
set -euo pipefail
build=${1:-build}
manifest="$build/install_manifest.txt"
if [ ! -f "$manifest" ]; then
  echo "uninstall.sh: no $manifest: install with 'cmake --install $build --prefix PREFIX' first" >&2
  exit 2
fi
mapfile -t files <"$manifest"
[ ${#files[@]} -gt 0 ] || exit 0

# The prefix is the deepest folder all installed files share; a moved prefix takes its place.
installed_prefix=$(printf '%s\n' "${files[@]%/*}" |
  awk 'NR == 1 { p = $0 } { while (index($0 "/", p "/") != 1) sub("/[^/]*$", "", p) } END { print p }')
prefix=${2:-$installed_prefix}
[ -d "$prefix" ] || { echo "uninstall.sh: no prefix folder $prefix" >&2; exit 2; }

folders=()
for f in "${files[@]}"; do
  f="$prefix${f#"$installed_prefix"}"
  rm -f -- "$f"
  folders+=("${f%/*}")
done
# Deepest first, so a folder emptied by removing its subfolders goes too; never the prefix itself.
while IFS= read -r d; do
  while [ "$d" != "$prefix" ] && [ "${d#"$prefix"/}" != "$d" ] && rmdir -- "$d" 2>/dev/null; do
    d=${d%/*}
  done
done < <(printf '%s\n' "${folders[@]}" | sort -u -r)
