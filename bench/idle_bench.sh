#!/usr/bin/env bash
# What the windowed game costs while its player thinks, beside references measured in the same run:
# on-CPU time of every thread over IDLE_SECONDS on the static main menu and on the board with its
# clock ticking, resident memory in the window, time to the first frame in the window and headless,
# next to a bare SDL2 window waiting for events, the game drawing every frame (--always-draw), the
# accelerated renderer (--accelerated) and, when one is installed, another desktop Sudoku game.
# Usage: bench/idle_bench.sh [BUILD_DIR]   (default: build). Needs Xvfb (xvfb-run) and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
bin="$build/lumen-sudoku"
bare="$build/bench/bare_sdl_window"
probe="$build/bench/tap_latency"
idle_seconds=${IDLE_SECONDS:-10}
settle_seconds=${SETTLE_SECONDS:-3}
size=540x960
# shellcheck source=bench/window_common.sh
source bench/window_common.sh
need_built "lumen-sudoku, bare_sdl_window and tap_latency targets" "$bin" "$bare" "$probe"
bin=$(realpath "$bin")
bare=$(realpath "$bare")
probe=$(realpath "$probe")
in_xvfb 1280x1200 "$0" "$@"

# SDL's dummy audio driver has a device that always opens, so an opened device shows in the
# wake-ups (Xvfb has no sound card, and a failed open would hide it).
export SDL_AUDIODRIVER=dummy

# CPU, wake-ups and memory of the game in the window: on the main menu, then on the board after a
# tap on Easy. Prints "menu_cpu menu_wakeups menu_rss board_cpu board_wakeups board_rss".
game_in_window() {
  start "$bin" --data-dir "$work/data-$RANDOM" --size "$size" --log "$work/game.log" "$@"
  local pid=$started
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  sleep "$settle_seconds"
  alive "$pid" "the game"
  local menu_cpu menu_wakeups menu_rss board_cpu board_wakeups board_rss
  read -r menu_cpu menu_wakeups < <(cpu_and_wakeups "$pid")
  menu_rss=$(rss_mib "$pid")
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $easy click 1
  sleep "$settle_seconds"
  alive "$pid" "the game"
  read -r board_cpu board_wakeups < <(cpu_and_wakeups "$pid")
  board_rss=$(rss_mib "$pid")
  stop "$pid"
  echo "$menu_cpu $menu_wakeups $menu_rss $board_cpu $board_wakeups $board_rss"
}

# Resident memory (MiB) of the game in the window after a play session, as a player's: an Easy
# game, two hints with their card, three new games of another level over a game in progress, the
# settings panel and the saved-games list, then the player thinking for settle_seconds.
game_after_play() {
  start "$bin" --data-dir "$work/data-$RANDOM" --size "$size" --log "$work/play.log" "$@"
  local pid=$started
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  sleep 1
  # shellcheck disable=SC2086
  click() { xdotool mousemove --window "$window" $1 click 1; sleep 0.8; }
  press() { xdotool key --window "$window" "$1"; sleep 0.8; }
  click "$easy"
  local game
  for game in 1 2 3; do
    press h
    press Escape
    press h
    press Escape
    click "$new_game"
    click "$normal"
    click "$yes"
  done
  click "$settings"
  click "$saved"
  sleep "$settle_seconds"
  alive "$pid" "the game"
  rss_mib "$pid"
  stop "$pid"
}

# Median of the milliseconds printed by --exit-after-first-frame over five starts.
first_frame_ms() {
  local runs=()
  for _ in 1 2 3 4 5; do
    runs+=("$("$bin" --exit-after-first-frame --log "$work/start.log" "$@" 2>>"$work/err.log" | awk '{print $4}')")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}

# Median wall milliseconds of a command over five runs.
wall_ms() {
  local runs=()
  for _ in 1 2 3 4 5; do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    runs+=("$(((t1 - t0) / 1000000))")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}

# Peak resident memory (MiB) of a command.
peak_mib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}

easy=$(tag_pixels '' 13/0)
# The buttons a play session presses: the board's new-game and settings buttons, a level in the
# new-game menu, 确定 of the question asked when a game is in progress, the saved-games list.
on_board='wait 1\ntap-tag 13/0\nwait 1\n'
new_game=$(tag_pixels "$on_board" 53/36)
settings=$(tag_pixels "$on_board" 53/37)
normal=$(tag_pixels "${on_board}tap-tag 53/36\nwait 0.6\n" 13/1)
yes=$(tag_pixels "${on_board}tap-tag 53/36\nwait 0.6\ntap-tag 13/1\nwait 0.3\n" 10004/1)
saved=$(tag_pixels "${on_board}tap-tag 53/37\nwait 0.6\n" 54/49)

# The reference window: SDL2 alone, drawn once, blocked in SDL_WaitEvent.
start "$bare" --size "$size"
bare_pid=$started
xdotool search --sync --onlyvisible --pid "$bare_pid" >/dev/null
sleep "$settle_seconds"
alive "$bare_pid" "the bare SDL window"
bare_cpu=$(cpu_percent "$bare_pid")
bare_rss=$(rss_mib "$bare_pid")
stop "$bare_pid"

read -r menu_cpu menu_wakeups menu_rss board_cpu board_wakeups board_rss < <(game_in_window)
read -r always_menu_cpu _ _ always_board_cpu _ _ < <(game_in_window --always-draw)
played_rss=$(game_after_play)
read -r _ _ _ accel_board_cpu _ accel_board_rss < <(game_in_window --accelerated)

# Another desktop Sudoku game, when one is installed in /usr/games: GNOME Sudoku in a game with its
# clock ticking, KSudoku as it opens.
other_name="" other_cpu="" other_wakeups="" other_rss=""
if [ -x /usr/games/gnome-sudoku ]; then
  start_gnome_sudoku_game
  other_name="gnome-sudoku, a game ticking"
  read -r other_cpu other_wakeups < <(cpu_and_wakeups "$peer_pid")
  other_rss=$(rss_mib "$peer_pid")
  stop_gnome_sudoku
elif [ -x /usr/games/ksudoku ]; then
  start /usr/games/ksudoku
  other_pid=$started
  sleep $((settle_seconds + 2))
  if kill -0 "$other_pid" 2>/dev/null; then
    other_name="ksudoku as it opens"
    read -r other_cpu other_wakeups < <(cpu_and_wakeups "$other_pid")
    other_rss=$(rss_mib "$other_pid")
  fi
  stop "$other_pid"
fi

window_first=$(first_frame_ms --data-dir "$work/first" --size "$size")
read -r first_screen_ms first_screen_flats _ < <(first_screen)
window_first_accel=$(first_frame_ms --data-dir "$work/first" --size "$size" --accelerated)
headless_fresh_runs=()
for i in 1 2 3 4 5; do
  headless_fresh_runs+=("$("$bin" --headless --exit-after-first-frame --data-dir "$work/fresh-$i" --log "$work/start.log" | awk '{print $4}')")
done
headless_fresh=$(printf '%s\n' "${headless_fresh_runs[@]}" | sort -n | sed -n 3p)
headless_warm=$(first_frame_ms --headless --data-dir "$work/warm")
help_ms=$(wall_ms "$bin" --help)
printf 'wait 5\nscreenshot %s\n' "$work/shot.png" > "$work/run.txt"
rss=$(peak_mib "$bin" --headless --data-dir "$work/rss" --log "$work/rss.log" --script "$work/run.txt")
rss_help=$(peak_mib "$bin" --help)

row() { printf '%-44s %12s   %-40s %12s\n' "$@"; }
echo
row "measure (window $size under Xvfb)" "value" "reference (same run)" "value"
row "CPU, static main menu, ${idle_seconds} s" "$menu_cpu %" "bare SDL2 window waiting for events" "$bare_cpu %"
row "wake-ups a second, static main menu" "$menu_wakeups" "" ""
row "" "" "the game with --always-draw" "$always_menu_cpu %"
row "CPU, board with the clock ticking" "$board_cpu %" "the game with --always-draw" "$always_board_cpu %"
row "wake-ups a second, board ticking" "$board_wakeups" "${other_name:-}" "${other_wakeups:-}"
row "" "" "the game with --accelerated" "$accel_board_cpu %"
if [ -n "$other_name" ]; then
  row "" "" "$other_name" "$other_cpu %"
else
  row "" "" "another desktop Sudoku game" "not installed"
fi
row "resident memory, main menu" "$menu_rss MiB" "bare SDL2 window" "$bare_rss MiB"
row "resident memory, board" "$board_rss MiB" "the game with --accelerated (board)" "$accel_board_rss MiB"
row "resident memory, after a play session" "$played_rss MiB" "resident memory, fresh board" "$board_rss MiB"
if [ -n "$other_name" ]; then row "" "" "$other_name" "$other_rss MiB"; fi
row "window start to first frame" "$window_first ms" "the game with --accelerated" "$window_first_accel ms"
row "window start to first complete screen" "$first_screen_ms ms" "one-colour pictures, 5 starts" "$first_screen_flats"
row "headless start to first frame (warm)" "$headless_warm ms" "process start and exit (--help)" "$help_ms ms"
row "headless start to first frame (first start)" "$headless_fresh ms" "process start and exit (--help)" "$help_ms ms"
row "peak RSS, headless 5 s run with a screenshot" "$rss MiB" "process start and exit (--help)" "$rss_help MiB"

goal() {
  # goal NAME VALUE LIMIT
  awk -v n="$1" -v v="$2" -v l="$3" 'BEGIN { printf "%-44s %s (%s, goal <= %s)\n", n, (v + 0 <= l + 0) ? "met" : "NOT met", v, l }'
}
echo
goal "static main menu, % of a core" "$menu_cpu" 0.02
goal "board with the clock ticking, % of a core" "$board_cpu" 0.1
goal "resident memory in the window, MiB" "$(printf '%s\n' "$menu_rss" "$board_rss" "$played_rss" | sort -n | tail -1)" 40
awk -v v="$window_first" -v r="$window_first_accel" 'BEGIN { printf "%-44s %s (%s ms, accelerated %s ms)\n", "first frame not slower than before", (v + 0 <= r + 0) ? "met" : "NOT met", v, r }'
goal "window start to first complete screen, ms" "$first_screen_ms" 120
goal "one-colour pictures after the map, 5 starts" "$first_screen_flats" 0
