#!/usr/bin/env bash
# Idle cost of the windowed game on its static main menu (beside the same shell drawing every
# frame), headless start-up to the first drawn frame and peak memory, as one small table.
# Usage: bench/idle_bench.sh [BUILD_DIR]   (default: build). Needs Xvfb (xvfb-run) for the window.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
bin="$build/sudoku"
idle_seconds=${IDLE_SECONDS:-10}
settle_seconds=${SETTLE_SECONDS:-3}
if [ ! -x "$bin" ]; then
  echo "no $bin: build the sudoku target first" >&2
  exit 1
fi
bin=$(realpath "$bin")

# The window needs an X server; start a virtual one and run this script inside it.
if [ -z "${DISPLAY:-}" ] && [ -z "${IDLE_BENCH_IN_XVFB:-}" ]; then
  exec env IDLE_BENCH_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ticks=$(getconf CLK_TCK)

# CPU time (utime + stime, in clock ticks) of a process so far.
cpu_ticks() {
  # Fields after the command name, which sits in parentheses: utime and stime are the 12th and 13th.
  sed -e 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}

# Percent of one core a windowed run uses over idle_seconds on the main menu, after it settled.
idle_percent() {
  local data="$work/idle-$RANDOM"
  # stderr gets the audio library's complaints when the machine has no sound card.
  "$bin" --data-dir "$data" --size 640x960 --log "$work/idle.log" "$@" 2>>"$work/idle.err" &
  local pid=$!
  sleep "$settle_seconds"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the game ended during start-up; see $work/idle.log" >&2
    cat "$work/idle.log" >&2
    exit 1
  fi
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$idle_seconds"
  after=$(cpu_ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v d="$((after - before))" -v t="$ticks" -v s="$idle_seconds" 'BEGIN { printf "%.2f", 100 * d / t / s }'
}

# Median of the milliseconds printed by --exit-after-first-frame over five headless starts.
first_frame_ms() {
  local data="$1" runs=()
  for _ in 1 2 3 4 5; do
    runs+=("$("$bin" --headless --exit-after-first-frame --data-dir "$data" --log "$work/start.log" | awk '{print $4}')")
    [ "${2:-}" = fresh ] && rm -rf "$data"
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

idle=$(idle_percent)
idle_always=$(idle_percent --always-draw)
first_fresh=$(first_frame_ms "$work/fresh" fresh)
first_warm=$(first_frame_ms "$work/warm")
help_ms=$(wall_ms "$bin" --help)
printf 'wait 5\nscreenshot %s\n' "$work/shot.png" > "$work/run.txt"
rss=$(peak_mib "$bin" --headless --data-dir "$work/rss" --log "$work/rss.log" --script "$work/run.txt")
rss_help=$(peak_mib "$bin" --help)

printf '\n%-46s %12s   %-34s %10s\n' "measure" "value" "reference (same run)" "value"
printf '%-46s %10s %%   %-34s %8s %%\n' "idle CPU, window on the main menu, ${idle_seconds} s" "$idle" "the same with --always-draw" "$idle_always"
printf '%-46s %9s ms   %-34s %7s ms\n' "headless start to first frame (warm)" "$first_warm" "process start and exit (--help)" "$help_ms"
printf '%-46s %9s ms   %-34s %7s ms\n' "headless start to first frame (first start)" "$first_fresh" "process start and exit (--help)" "$help_ms"
printf '%-46s %8s MiB   %-34s %6s MiB\n' "peak RSS, headless 5 s run with a screenshot" "$rss" "process start and exit (--help)" "$rss_help"
awk -v v="$idle" 'BEGIN { if (v + 0 < 1.0) print "\nidle goal (< 1 % of a core): met"; else print "\nidle goal (< 1 % of a core): NOT met" }'
