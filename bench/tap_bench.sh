#!/usr/bin/env bash
# How long a player waits for the screen to answer a tap or a key in the window, beside GNOME Sudoku
# when it is installed, in the same run: each event is sent with XTest and timed to the first pixel
# of the window that changes (bench/tap_latency.c). On a board: a cell selected, a digit written and
# erased with the pad, undone with Ctrl+Z, a pencil mark set and cleared, the hint key, and Escape
# closing the hint card (each timed on its own).
# Prints the median and the worst of each, and the resident memory after the session.
# With --start it times five warm starts instead: to the window's map and to its first picture of
# more than one colour, counting the one-colour pictures shown after the map.
# Usage: bench/tap_bench.sh [--start] [BUILD_DIR] [ROUNDS]   (default: build, 10). Needs Xvfb and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."

start_only=""
if [ "${1:-}" = --start ]; then
  start_only=1
  shift
fi
build=${1:-build}
rounds=${2:-10}
bin="$build/lumen-sudoku"
probe="$build/bench/tap_latency"
size=540x960
# shellcheck source=bench/window_common.sh
source bench/window_common.sh
need_built "lumen-sudoku and tap_latency targets" "$bin" "$probe"
bin=$(realpath "$bin")
probe=$(realpath "$probe")
# The window (with the banner band) must lie wholly on the screen for its pixels to be read back.
in_xvfb 1280x1200 "$0" ${start_only:+--start} "$@"

if [ -n "$start_only" ]; then
  export SDL_AUDIODRIVER=dummy
  read -r complete flats mapped < <(first_screen)
  printf '%-44s %10s\n' "window start to its map (median of 5)" "$mapped ms" \
    "window start to first complete screen" "$complete ms" "one-colour pictures after the map, 5 starts" "$flats"
  awk -v c="$complete" -v f="$flats" 'BEGIN {
    printf "%-44s %s (%s ms, goal <= 120)\n", "first complete screen", (c + 0 <= 120 && c + 0 >= 0) ? "met" : "NOT met", c
    printf "%-44s %s (%s, goal 0)\n", "no one-colour picture first", (f == 0) ? "met" : "NOT met", f }'
  exit 0
fi

# Median and worst of the milliseconds of one label in the probe's output.
summary() {
  awk -v l="$1" '$1 == l && $2 != "none" { print $2 }' "$2" | sort -n | awk '
    { v[NR] = $1 } END { if (NR == 0) { print "none none"; exit } printf "%.2f %.2f\n", v[int((NR + 1) / 2)], v[NR] }'
}

# The board the game is timed on: one fixed puzzle opened as a puzzle of one's own, in the dump
# runs and in the timed run alike, so the dump tells which cells are open (a deal is random).
puzzle=530070000600195000098000060800060003400803001700020006060000280000419005000080079
dump_args=(--puzzle "$puzzle")
on_board='wait-tag 53/37\nwait 0.5\n'
# shellcheck disable=SC2207
points=($(tag_pixels "$on_board" empty-cell 0 empty-cell 1 52/16 52/14))
cell_a="${points[0]} ${points[1]}" cell_b="${points[2]} ${points[3]}"
digit5="${points[4]} ${points[5]}" digit3="${points[6]} ${points[7]}"

start "$bin" --data-dir "$work/game-data" --size "$size" --log "$work/tap.log" "${dump_args[@]}"
pid=$started
window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
sleep 2
alive "$pid" "the game"
{
  for _ in $(seq "$rounds"); do
    # A digit written into the selected cell lets go of the cell; the same digit again erases.
    echo "cell click $cell_a"
    echo "digit click $digit5"
    echo "undo key ctrl+z"
    echo "cell click $cell_a"
    echo "digit click $digit5"
    echo "cell click $cell_a"
    echo "digit click $digit5"
    echo "mode key p"
    echo "cell click $cell_b"
    echo "pencil click $digit3"
    echo "pencil click $digit3"
    echo "mode key p"
    echo "hint key h"
    echo "escape key Escape"
  done
} > "$work/actions.txt"
"$probe" "$window" < "$work/actions.txt" > "$work/game-times.txt"
if [ -n "${TAP_BENCH_RAW:-}" ]; then cp "$work/game-times.txt" "$TAP_BENCH_RAW"; fi
game_rss=$(rss_mib "$pid")
stop "$pid"

# GNOME Sudoku, when installed: a new game from its start screen, then the same events by keys
# (arrows select, digits write; its pad is a pop-up) so both are timed on what a player does most.
peer=""
if [ -x /usr/games/gnome-sudoku ]; then
  peer=gnome-sudoku
  start_gnome_sudoku_game
  {
    for _ in $(seq "$rounds"); do
      echo "cell key Right"
      echo "digit key 5"
      echo "digit key BackSpace"
      echo "undo key ctrl+z"
      echo "cell key Down"
    done
  } > "$work/peer-actions.txt"
  "$probe" "$peer_window" < "$work/peer-actions.txt" > "$work/peer-times.txt"
  peer_rss=$(rss_mib "$peer_pid")
  stop_gnome_sudoku
fi

row() { printf '%-36s %18s   %-24s %18s\n' "$@"; }
echo
row "event to first changed pixel" "median / worst ms" "reference (same run)" "median / worst ms"
for label in cell digit undo pencil hint escape; do
  read -r med worst < <(summary "$label" "$work/game-times.txt")
  ref="" refv=""
  if [ -n "$peer" ] && [ "$label" != pencil ] && [ "$label" != hint ] && [ "$label" != escape ]; then
    read -r pmed pworst < <(summary "$label" "$work/peer-times.txt")
    ref=$peer refv="$pmed / $pworst"
  fi
  row "$label" "$med / $worst" "$ref" "$refv"
done
row "resident memory after the session" "$game_rss MiB" "${peer:-}" "${peer_rss:+$peer_rss MiB}"
echo
for label in cell digit undo pencil hint escape; do
  read -r med worst < <(summary "$label" "$work/game-times.txt")
  awk -v n="$label" -v m="$med" -v w="$worst" 'BEGIN {
    printf "%-36s %s (median %s ms, worst %s ms; goal <= 5 / 10)\n", n, (m + 0 <= 5 && w + 0 <= 10 && m != "none") ? "met" : "NOT met", m, w }'
done
