#!/usr/bin/env bash
# The window shows the game's icon, from the build folder and from an install: the window system's
# icon property (_NET_WM_ICON) holds the 64 x 64 packaged art, and its class (WM_CLASS) is the
# program's name, which the desktop entry's StartupWMClass names. Runs on an X display (xvfb-run -a).
# Usage: window_icon_test.sh BUILD_DIR PROGRAM_PATH
set -euo pipefail
build=$1 built_program=$2
program=$(basename "$built_program")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A windowed run loads the desktop's own libraries (D-Bus), whose leaks at exit are not the game's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The first line xprop prints for the icon property of the game's window while it runs.
icon_of() {
  local program=$1 data=$2
  "$program" --data-dir "$data" --log "$data.log" &
  local game=$!
  local window
  window=$(timeout 20 xdotool search --sync --name '^Sudoku$' | head -n 1) || true
  local line=""
  [ -n "$window" ] && line="$(xprop -id "$window" WM_CLASS) $(xprop -id "$window" _NET_WM_ICON | head -n 2 | tr '\n' ' ')"
  kill -TERM "$game"
  wait "$game" || fail "$program ended with an error"
  echo "$line"
}

class="WM_CLASS(STRING) = \"$program\", \"$program\""
grep -qx "StartupWMClass=$program" "$build"/packaging/*.desktop || fail "the desktop entry names another window class"
built=$(icon_of "$built_program" "$work/built")
[[ "$built" == *"Icon (64 x 64)"* ]] || fail "the window of the build has no 64 x 64 icon: $built"
[[ "$built" == *"$class"* ]] || fail "the window of the build is not of the class $program: $built"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -f "$work/prefix/share/$program/window-icon.png" ] || fail "the install holds no window icon"
installed=$(icon_of "$work/prefix/bin/$program" "$work/installed")
[[ "$installed" == *"Icon (64 x 64)"* ]] || fail "the window of the install has no 64 x 64 icon: $installed"
[[ "$installed" == *"$class"* ]] || fail "the window of the install is not of the class $program: $installed"
echo "both windows show the 64 x 64 icon and are of the class $program"
